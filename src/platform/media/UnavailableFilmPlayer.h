#pragma once

#include "platform/media/FilmPlayer.h"

#include <QPointer>

namespace platform {

// The film player when the media plugin did not load: each run (prepareToPlay() or play()) ends,
// later, in an error that says films cannot be played; nothing plays, the position stays at 0.
class UnavailableFilmPlayer : public FilmPlayer {
    Q_OBJECT
public:
    static const char *const kErrorDescription;

    explicit UnavailableFilmPlayer(const QUrl &url);
    ~UnavailableFilmPlayer() override;

    QUrl url() const override { return m_url; }
    QWidget *view() const override;
    void prepareToPlay() override { startRun(); }
    void play() override { startRun(); }
    void pause() override {}
    void stop() override {}
    double currentPlaybackTime() const override { return 0; }
    void setCurrentPlaybackTime(double) override {}
    double duration() const override { return 0; }
    LoadState loadState() const override { return LoadStateUnknown; }
    PlaybackState playbackState() const override { return PlaybackState::Stopped; }
    QByteArray audioOutput() const override { return {}; }
    void setAudioOutput(const QByteArray &) override {}

private:
    void startRun();

    const QUrl m_url;
    mutable QPointer<QWidget> m_view;
    bool m_runGoing = false;
};

} // namespace platform
