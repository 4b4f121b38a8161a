#pragma once

#include "platform/media/AudioPlayer.h"

#include <QTimer>
#include <memory>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace platform {

// The real audio player: a GStreamer playbin of its own, audio only, on autoaudiosink (Qt
// Multimedia's default output). QMediaPlayer took twice as long as a bare playbin to start a track
// (its load tries the sound server before it prerolls, and its play() prerolls again after a
// flushing seek); docs/platform.md has the numbers.
//
// load() answers at once and the pipeline prerolls on GStreamer's threads: its end (ready), an
// error (failed) or the end of `timeoutMs` (failed) settles the load later, from the event loop.
// The bus's messages come to the main thread as queued calls, which die with the player.
class GstAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    // A local file prerolls in tens of milliseconds; the bound only matters on a starved machine.
    static constexpr int kLoadTimeoutMs = 5000;

    // A player loading the file; it fails when the file is missing, unreadable, has no audio it
    // can decode or did not load within `timeoutMs`. Main thread only.
    static std::unique_ptr<GstAudioPlayer> load(const QString &path, int timeoutMs = kLoadTimeoutMs);
    ~GstAudioPlayer() override;

    QString path() const override { return m_path; }
    bool prepareToPlay() override;
    bool play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;
    double currentTime() const override;
    void setCurrentTime(double seconds) override;
    double duration() const override;

private:
    struct Link;
    // How many plays and moves had been asked for when a bus message was posted.
    struct Posted {
        quint64 runs = 0;
        quint64 moves = 0;
    };

    explicit GstAudioPlayer(const QString &path);
    bool startLoading(int timeoutMs);
    // On the main thread, from the event loop.
    void onBusMessage(GstMessage *message, Posted posted);
    void readDuration();
    // The decoder's verdict or the time-out: told to the load handler from the event loop.
    void settleLoad(bool ready);
    // Whatever ends of playback were noticed before belong to an older run.
    void startRun();
    void endReached(bool successfully);
    void seekTo(double seconds);

    const QString m_path;
    GstElement *m_playbin = nullptr;        // none for a file that was never opened
    std::shared_ptr<Link> m_link;           // cut before the pipeline goes
    QTimer m_loadDeadline;                  // a real timer: tests on virtual time load real files
    bool m_loadSettled = false;
    double m_duration = 0;
    bool m_playing = false;
    bool m_atEnd = false;
    // Where the last move went, told until the pipeline has prerolled there.
    std::optional<double> m_seekTarget;
};

} // namespace platform
