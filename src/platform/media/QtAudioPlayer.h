#pragma once

#include "platform/media/AudioPlayer.h"

#include <QMediaPlayer>
#include <QTimer>
#include <memory>

class QAudioOutput;

namespace platform {

// The real audio player: QMediaPlayer with a QAudioOutput on the default output device
// (GStreamer backend, see pinMediaBackend()).
//
// Qt loads media asynchronously, and so does this player: load() sets the source and answers at
// once; the decoder's verdict (loaded, or invalid / an error), or the end of `timeoutMs`, settles
// the load later from the event loop. docs/platform.md explains the choice.
class QtAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    // A local file loads in tens of milliseconds; the bound only matters on a starved machine.
    static constexpr int kLoadTimeoutMs = 5000;

    // A player loading the file; it fails when the file is missing, unreadable, cannot be decoded
    // or did not load within `timeoutMs`. Main thread only.
    static std::unique_ptr<QtAudioPlayer> load(const QString &path, int timeoutMs = kLoadTimeoutMs);
    ~QtAudioPlayer() override;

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
    explicit QtAudioPlayer(const QString &path);
    void startLoading(int timeoutMs);
    void makeMediaPlayer();
    // The decoder's verdict or the time-out: told to the load handler from the event loop.
    void settleLoad(bool ready);
    // Whatever ends of playback were noticed before belong to an older run.
    void startRun();
    void endReached(bool successfully);

    const QString m_path;
    std::unique_ptr<QAudioOutput> m_output; // before the player: the player goes first
    std::unique_ptr<QMediaPlayer> m_player;   // none for a file that was never opened
    QTimer m_loadDeadline;                    // a real timer: tests on virtual time load real files
    bool m_loadSettled = false;
    quint64 m_run = 0;
    bool m_playRequested = false;
    bool m_endNoticed = false;
};

} // namespace platform
