/*
 * Simulates audio playback on the platform's monotonic clock and scheduler. The constructor
 * schedules the load answer, and play() records a start time. currentTime() adds the elapsed clock
 * time to the stored position, capped at the duration. Each start or seek schedules an end call
 * tagged with a run number; pause, stop and any later reschedule raise that number, so a stale end
 * call does nothing.
 */
#include "support/FakeAudioPlayer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {
double now()
{
    return platform::Clock::shared().monotonicSeconds();
}
} // namespace

FakeAudioPlayer::FakeAudioPlayer(const QString &path, double durationSeconds, int loadMs, bool loads)
    : m_path(path), m_duration(std::max(durationSeconds, 0.0))
{
    // A negative load delay counts as 0.
    platform::Scheduler::shared().after(std::max(loadMs, 0), this, [this, loads] { notifyLoaded(loads); });
}

bool FakeAudioPlayer::prepareToPlay()
{
    m_calls << QStringLiteral("prepareToPlay");
    return isReady();
}

bool FakeAudioPlayer::play()
{
    m_calls << QStringLiteral("play");
    if (!isReady())
        return false;
    if (m_playing)
        return true;
    // From 245 of 245 seconds, play() restarts at 0.
    if (m_position >= m_duration)
        m_position = 0; // a player that reached its end starts again
    m_playing = true;
    m_startedAt = now();
    scheduleEnd();
    return true;
}

void FakeAudioPlayer::pause()
{
    halt(QStringLiteral("pause"));
}

void FakeAudioPlayer::stop()
{
    halt(QStringLiteral("stop"));
}

void FakeAudioPlayer::halt(const QString &call)
{
    m_calls << call;
    if (!m_playing)
        return;
    m_position = currentTime();
    m_playing = false;
    // Raising the run voids the end call scheduled at the last start.
    ++m_run;
}

double FakeAudioPlayer::currentTime() const
{
    if (!m_playing)
        return m_position;
    return std::min(m_duration, m_position + (now() - m_startedAt));
}

void FakeAudioPlayer::setCurrentTime(double seconds)
{
    m_calls << QStringLiteral("setCurrentTime %1").arg(seconds);
    if (!isReady())
        return;
    m_position = std::clamp(seconds, 0.0, m_duration);
    if (m_playing) {
        m_startedAt = now();
        scheduleEnd();
    }
}

void FakeAudioPlayer::scheduleEnd()
{
    const quint64 run = ++m_run;
    // Time left, rounded up: from 244.9996 s to 245 s is 0.4 ms, scheduled as 1 ms, so the end is
    // never early.
    const int ms = int(std::ceil((m_duration - m_position) * 1000.0));
    platform::Scheduler::shared().after(ms, this, [this, run] {
        if (run != m_run || !m_playing)
            return;
        m_position = m_duration;
        m_playing = false;
        ++m_run;
        notifyFinished(true); // last: the handler may destroy this player
    });
}

} // namespace testsupport
