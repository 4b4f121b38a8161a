#pragma once

#include "platform/media/FilmPlayer.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Stands for a film whose media side is not ready yet (MediaModule::prepareInBackground() still
// running): the screen gets its player and its view at once, shows them and its loader, and the
// film starts when the media side is ready. Until then it keeps what was asked (play, pause, a
// seek, the audio output) and tells nothing; then it makes the real player with `make`, lays its
// view over its own, asks it the same and passes on what it tells.
class PendingFilmPlayer : public FilmPlayer {
    Q_OBJECT
public:
    using Make = std::function<std::unique_ptr<FilmPlayer>(const QUrl &)>;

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

signals:
    // The real player was made (film() answers it from now on).
    void filmMade();

private:
    void makeFilm();

    const QUrl m_url;
    Make m_make;
    QPointer<QWidget> m_view; // owned; holds the real player's view
    std::unique_ptr<FilmPlayer> m_film;
    // What was asked before the real player was made.
    bool m_prepare = false;
    PlaybackState m_state = PlaybackState::Stopped;
    std::optional<double> m_seekTo;
    std::optional<QByteArray> m_output;
};

} // namespace platform
