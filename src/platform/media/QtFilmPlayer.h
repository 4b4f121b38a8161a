#pragma once

#include "platform/foundation/Timer.h"
#include "platform/media/FilmPlayer.h"

#include <QMediaPlayer>
#include <QPointer>
#include <memory>
#include <optional>

class QAudioOutput;

namespace platform {

class FilmView;

// The real film player: QMediaPlayer (GStreamer backend, see pinMediaBackend()) streaming into a
// QVideoSink whose frames a plain widget paints turned a quarter turn with QPainter (FilmView.h,
// made into pictures on a worker): no graphics context, the film also renders on the offscreen
// platform, and grab() of the view shows the frame.
// A run that has no picture to go on (loading, or stalled) for `loadTimeoutMs` is given up:
// the pipeline stops and the run ends with an error, so that a server that sends nothing never
// keeps a screen waiting.
class QtFilmPlayer : public FilmPlayer {
    Q_OBJECT
public:
    static constexpr int kLoadTimeoutMs = 20000;

    explicit QtFilmPlayer(const QUrl &url, int loadTimeoutMs = kLoadTimeoutMs);
    ~QtFilmPlayer() override;

    QUrl url() const override { return m_url; }
    QWidget *view() const override;
    void prepareToPlay() override;
    void play() override;
    void pause() override;
    void stop() override;
    double currentPlaybackTime() const override;
    void setCurrentPlaybackTime(double seconds) override;
    double duration() const override;
    LoadState loadState() const override { return m_loadState; }
    PlaybackState playbackState() const override;
    QByteArray audioOutput() const override { return m_outputId; }
    void setAudioOutput(const QByteArray &id) override;

    // The load state Qt's media status tells; none for the ends (end of media, invalid media),
    // which are told as finishes.
    static std::optional<LoadState> loadStateFor(QMediaPlayer::MediaStatus status);

    // Frames whose picture the view had ready to draw so far (the benchmark and tests wait on it).
    int framesArrived() const { return m_framesArrived; }

signals:
    void frameArrived();

private:
    void setSourceOnce();
    void mediaStatusChanged();
    // Tells one end of the current run, later, from the event loop; a play or a seek made
    // before it is delivered drops it.
    void endReached(FinishReason reason, const QString &description);
    void startRun();
    // Runs the load time-out while a run waits for a picture, and stops it otherwise.
    void watchLoading();
    void giveUpLoading();

    const QUrl m_url;
    std::unique_ptr<QAudioOutput> m_output; // before the player: the player goes first
    std::unique_ptr<QMediaPlayer> m_player;
    QPointer<FilmView> m_view; // owns the video sink
    LoadState m_loadState = LoadStateUnknown;
    bool m_sourceSet = false;
    bool m_runGoing = false;  // play() was asked and no end was told since
    bool m_endTold = false;
    quint64 m_run = 0;
    int m_framesArrived = 0;
    const int m_loadTimeoutMs;
    Timer m_loadTimer;
    QByteArray m_outputId; // empty: the default output
};

} // namespace platform
