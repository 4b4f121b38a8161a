#pragma once

#include "platform/media/FilmPlayer.h"
#include "platform/media/FilmPlayerFactory.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>

namespace testsupport {

// A film player on the platform's clock and scheduler: under VirtualTime the position moves only
// with advance(). The first play() loads on the next scheduled turn (duration known, playable),
// reaching the duration ends the run (finished Ended), and a player made failing ends its first
// run with an error instead. The test can also play the media layer by hand: setLoadState(),
// finishWith(), and finishesAtStop() for a layer that tells a stop at once, from inside stop().
// calls() records what the code under test asked, in order.
class FakeFilmPlayer : public platform::FilmPlayer {
    Q_OBJECT
public:
    FakeFilmPlayer(const QUrl &url, double durationSeconds, QString error = {});
    ~FakeFilmPlayer() override;

    QUrl url() const override { return m_url; }
    QWidget *view() const override;
    void prepareToPlay() override;
    void play() override;
    void pause() override;
    void stop() override;
    double currentPlaybackTime() const override;
    void setCurrentPlaybackTime(double seconds) override;
    double duration() const override { return m_loaded ? m_duration : 0; }
    LoadState loadState() const override { return m_loadState; }
    PlaybackState playbackState() const override { return m_state; }
    QByteArray audioOutput() const override { return m_audioOutput; }
    void setAudioOutput(const QByteArray &id) override { m_audioOutput = id; }

    // "prepareToPlay", "play", "pause", "stop", "seek 12.5"
    QStringList calls() const { return m_calls; }
    bool isPlaying() const { return m_state == PlaybackState::Playing; }

    void setLoadState(LoadState state);
    // Tells a finish now, as the media layer would (synchronously: the receiver may destroy this).
    void finishWith(FinishReason reason, const QString &description = {});
    void setFinishesAtStop(bool tells) { m_finishesAtStop = tells; }

private:
    void setState(PlaybackState state);
    void scheduleEnd();
    void load();

    const QUrl m_url;
    const double m_duration;
    const QString m_error;
    mutable QPointer<QWidget> m_view;
    LoadState m_loadState = LoadStateUnknown;
    PlaybackState m_state = PlaybackState::Stopped;
    bool m_loaded = false;
    bool m_loadPlanned = false;
    bool m_finishesAtStop = false;
    double m_position = 0;
    double m_startedAt = 0;
    quint64 m_run = 0;
    QStringList m_calls;
    QByteArray m_audioOutput;
};

// Makes FakeFilmPlayers; failFor() makes the players of an address end in an error.
class FakeFilmPlayerFactory : public platform::FilmPlayerFactory {
public:
    static constexpr double kDefaultDuration = 24.0;

    std::unique_ptr<platform::FilmPlayer> playerWithUrl(const QUrl &url) override;

    void setDefaultDuration(double seconds) { m_defaultDuration = seconds; }
    void failFor(const QUrl &url, const QString &error) { m_failing.insert(url, error); }
    void setFinishesAtStop(bool tells) { m_finishesAtStop = tells; }

    QList<QUrl> requestedUrls() const { return m_requested; }
    QList<QPointer<FakeFilmPlayer>> players() const { return m_players; }
    FakeFilmPlayer *lastPlayer() const { return m_players.isEmpty() ? nullptr : m_players.last().data(); }

    static FakeFilmPlayerFactory *installNew();

private:
    double m_defaultDuration = kDefaultDuration;
    bool m_finishesAtStop = false;
    QHash<QUrl, QString> m_failing;
    QList<QUrl> m_requested;
    QList<QPointer<FakeFilmPlayer>> m_players;
};

} // namespace testsupport
