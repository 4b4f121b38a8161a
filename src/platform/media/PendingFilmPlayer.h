#pragma once

#include "platform/media/FilmPlayer.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Stands for a film until its real player is made, so that the tap that asks for it is answered
// at once: the screen gets its player and its view (black), shows them and its loader, and the
// real player (whose making holds the main thread, the first one of a process most) is made once
// the media side is prepared (MediaModule::whenPrepared) and the view has been drawn (or
// kDrawnWaitMs after that, should it not be). Until then it keeps what was asked (play, pause, a
// seek, the audio output) and tells nothing; then it makes the real player with `make`, lays its
// view over its own, asks it the same and passes on what it tells.
class PendingFilmPlayer : public FilmPlayer {
    Q_OBJECT
public:
    using Make = std::function<std::unique_ptr<FilmPlayer>(const QUrl &)>;
    static constexpr int kDrawnWaitMs = 100;

    PendingFilmPlayer(const QUrl &url, Make make);
    ~PendingFilmPlayer() override;

    // The real player, once made (nullptr before).
    FilmPlayer *film() const { return m_film.get(); }

    QUrl url() const override { return m_url; }
    QWidget *view() const override;
    void prepareToPlay() override;
    void play() override;
    void pause() override;
    void stop() override;
    double currentPlaybackTime() const override;
    void setCurrentPlaybackTime(double seconds) override;
    double duration() const override;
    LoadState loadState() const override;
    PlaybackState playbackState() const override;
    QByteArray audioOutput() const override;
    void setAudioOutput(const QByteArray &id) override;

private:
    void viewPainted();
    void makeFilm();

    const QUrl m_url;
    Make m_make;
    QPointer<QWidget> m_view; // owned; holds the real player's view
    std::unique_ptr<FilmPlayer> m_film;
    // What was asked before the real player was made.
    bool m_prepared = false; // the media side
    bool m_painted = false;  // the view has been drawn
    bool m_prepare = false;
    PlaybackState m_state = PlaybackState::Stopped;
    std::optional<double> m_seekTo;
    std::optional<QByteArray> m_output;
};

} // namespace platform
