#pragma once

#include "support/RecordingAnalyticsRouter.h"

#include <QObject>
#include <QStringList>

namespace platform {
struct Notification;
}

namespace testsupport {

// Writes the playback notices, and the audio player's analytics events ("AUDIO_..."), into one
// timeline in the order they happen:
//   "TRACK-PLAY-STARTED 0", "CURRENT-TRACK-CHANGED 1", "CURRENT-TRACK-STOPPED 2/3" (track index
//   / track number, when one is given), "AUDIO-MINIMIZED", "AUDIO_PLAYED", ...
// It observes the notices while it lives; the events come through the analytics router that
// installRouter() puts in place, which records every event as usual.
class PlaybackTimeline {
public:
    explicit PlaybackTimeline(QStringList *timeline);
    ~PlaybackTimeline();
    PlaybackTimeline(const PlaybackTimeline &) = delete;
    PlaybackTimeline &operator=(const PlaybackTimeline &) = delete;

    // Installs the router as the shared one and answers it (owned by the shared slot).
    platform::RecordingAnalyticsRouter *installRouter();

    static QString describe(const platform::Notification &notice);

private:
    QStringList *m_timeline;
    QObject m_observer;
};

} // namespace testsupport
