/*
 * Simulates a film player and its factory on the platform clock and scheduler. The first
 * prepareToPlay() or play() schedules a single load for the next turn. That load either finishes
 * with the player's error, or marks the film loaded, reports the duration and a playable load
 * state, and starts the end timer if play came first. Position is the stored value plus elapsed
 * clock time while the film is playing and loaded. Each start or seek schedules an end call tagged
 * with a run number; pause, stop and reschedules raise that number so stale calls are ignored.
 */
#include "support/FakeFilmPlayer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Scheduler.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {
double now()
{
    return platform::Clock::shared().monotonicSeconds();
}
} // namespace

FakeFilmPlayer::FakeFilmPlayer(const QUrl &url, double durationSeconds, QString error)
    : m_url(url), m_duration(std::max(durationSeconds, 0.0)), m_error(std::move(error))
{
}

FakeFilmPlayer::~FakeFilmPlayer()
{
    // If the view was reparented and its parent deleted it, the QPointer is null and nothing is
    // deleted twice.
    delete m_view.data();
}

QWidget *FakeFilmPlayer::view() const
{
    // Made lazily on first use; the mutable QPointer allows this from a const method.
    if (!m_view) {
        m_view = new QWidget;
        m_view->setObjectName(QStringLiteral("film"));
        m_view->setStyleSheet(QStringLiteral("background: black"));
        m_view->setAttribute(Qt::WA_StyledBackground);
    }
    return m_view.data();
}

void FakeFilmPlayer::prepareToPlay()
{
    m_calls << QStringLiteral("prepareToPlay");
    load();
}

void FakeFilmPlayer::load()
{
    // Only one load is ever scheduled, even when prepareToPlay() and play() both get here.
    if (m_loadPlanned)
        return;
    m_loadPlanned = true;
    platform::Scheduler::shared().after(0, this, [this] {
        if (!m_error.isEmpty()) {
            setState(PlaybackState::Stopped);
            finishWith(FinishReason::Error, m_error);
            return;
        }
        m_loaded = true;
        emit durationAvailable(m_duration);
        setLoadState(LoadStatePlayable | LoadStatePlaythroughOK);
        // A play() before the load set Playing without an end timer; the clock restarts here, so
        // time spent waiting for the load does not count.
        if (m_state == PlaybackState::Playing) {
            m_startedAt = now();
            scheduleEnd();
        }
    });
}

void FakeFilmPlayer::play()
{
    m_calls << QStringLiteral("play");
    load();
    if (m_state == PlaybackState::Playing)
        return;
    if (m_position >= m_duration)
        m_position = 0;
    m_startedAt = now();
    setState(PlaybackState::Playing);
    // Before the load there is no end timer and currentPlaybackTime() stays at the stored
    // position.
    if (m_loaded)
        scheduleEnd();
}

void FakeFilmPlayer::pause()
{
    m_calls << QStringLiteral("pause");
    if (m_state != PlaybackState::Playing)
        return;
    m_position = currentPlaybackTime();
    ++m_run;
    setState(PlaybackState::Paused);
}

void FakeFilmPlayer::stop()
{
    m_calls << QStringLiteral("stop");
    // The position returns to 0 even from Stopped; the state change and the ClosedByUser finish
    // come only when it was playing or paused.
    const bool going = m_state == PlaybackState::Playing || m_state == PlaybackState::Paused;
    m_position = 0;
    ++m_run;
    if (going)
        setState(PlaybackState::Stopped);
    if (going && m_finishesAtStop)
        finishWith(FinishReason::ClosedByUser);
}

double FakeFilmPlayer::currentPlaybackTime() const
{
    if (m_state != PlaybackState::Playing || !m_loaded)
        return m_position;
    return std::min(m_duration, m_position + (now() - m_startedAt));
}

void FakeFilmPlayer::setCurrentPlaybackTime(double seconds)
{
    m_calls << QStringLiteral("seek %1").arg(seconds);
    m_position = std::clamp(seconds, 0.0, m_duration);
    if (m_state == PlaybackState::Playing && m_loaded) {
        m_startedAt = now();
        scheduleEnd();
    }
}

void FakeFilmPlayer::setLoadState(LoadState state)
{
    m_loadState = state;
    emit loadStateChanged(state);
}

void FakeFilmPlayer::finishWith(FinishReason reason, const QString &description)
{
    emit finished(reason, description);
}

void FakeFilmPlayer::setState(PlaybackState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit playbackStateChanged(state);
}

void FakeFilmPlayer::scheduleEnd()
{
    const quint64 run = ++m_run;
    const int ms = int(std::ceil((m_duration - m_position) * 1000.0));
    platform::Scheduler::shared().after(ms, this, [this, run] {
        if (run != m_run || m_state != PlaybackState::Playing)
            return;
        m_position = m_duration;
        ++m_run;
        setState(PlaybackState::Stopped);
        finishWith(FinishReason::Ended); // last: the receiver may destroy this player
    });
}

std::unique_ptr<platform::FilmPlayer> FakeFilmPlayerFactory::playerWithUrl(const QUrl &url)
{
    m_requested << url;
    // An address not given to failFor() gets an empty error, so its player loads.
    auto player = std::make_unique<FakeFilmPlayer>(url, m_defaultDuration, m_failing.value(url));
    player->setFinishesAtStop(m_finishesAtStop);
    m_players << player.get();
    return player;
}

FakeFilmPlayerFactory *FakeFilmPlayerFactory::installNew()
{
    auto fake = std::make_unique<FakeFilmPlayerFactory>();
    FakeFilmPlayerFactory *raw = fake.get();
    platform::FilmPlayerFactory::install(std::move(fake));
    return raw;
}

} // namespace testsupport
