#pragma once

#include "platform/media/AudioPlayer.h"

#include <QStringList>

namespace testsupport {

// An audio player that loads and plays on the platform's clock and scheduler, so that under
// VirtualTime its load is answered `loadMs` later (ready, or failed when `loads` is false) and its
// position moves only with advance(), and reaching the duration tells the finish handler (from a
// scheduled call, as the real one does from the event loop). calls() records what it was asked,
// in order.
class FakeAudioPlayer : public platform::AudioPlayer {
    Q_OBJECT
public:
    FakeAudioPlayer(const QString &path, double durationSeconds, int loadMs = 0, bool loads = true);

    QString path() const override { return m_path; }
    bool prepareToPlay() override;
    bool play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    double currentTime() const override;
    void setCurrentTime(double seconds) override;
    double duration() const override { return isReady() ? m_duration : 0; }

    // "prepareToPlay", "play", "pause", "stop", "setCurrentTime 12.5", ...
    QStringList calls() const { return m_calls; }

private:
    void halt(const QString &call);
    void scheduleEnd();

    const QString m_path;
    const double m_duration;
    bool m_playing = false;
    double m_position = 0;   // where it stood when it last started, moved or stopped
    double m_startedAt = 0;  // monotonic seconds at that moment, while it plays
    quint64 m_run = 0;       // a scheduled end of an older run is ignored
    QStringList m_calls;
};

} // namespace testsupport
