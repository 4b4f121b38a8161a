#include "platform/foundation/Timer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Scheduler.h"

#include <cmath>

namespace platform {

Timer::Timer(QObject *parent) : QObject(parent) {}

void Timer::start(int intervalMs, bool repeats)
{
    stop();
    // A repeating timer of no interval would tick without end inside one virtual advance.
    m_interval = std::max(intervalMs, repeats ? 1 : 0);
    m_repeats = repeats;
    m_active = true;
    m_ticks = 0;
    m_startSeconds = Clock::shared().monotonicSeconds();
    scheduleNext();
}

void Timer::stop()
{
    m_active = false;
    ++m_generation; // calls already planned find a newer generation and do nothing
}

void Timer::scheduleNext()
{
    const double due = m_startSeconds + double(m_ticks + 1) * m_interval / 1000.0;
    const double wait = due - Clock::shared().monotonicSeconds();
    const int ms = std::max(0, int(std::ceil(wait * 1000.0 - 1e-6)));
    const quint64 generation = m_generation;
    Scheduler::shared().after(ms, this, [this, generation] { fire(generation); });
}

void Timer::fire(quint64 generation)
{
    if (!m_active || generation != m_generation)
        return;
    ++m_ticks;
    if (m_repeats) {
        // Skip ticks the loop was too busy to run rather than firing them in a burst.
        const double elapsed = Clock::shared().monotonicSeconds() - m_startSeconds;
        if (m_interval > 0)
            m_ticks = std::max<quint64>(m_ticks, quint64(elapsed * 1000.0 / m_interval));
        scheduleNext();
    } else {
        m_active = false;
    }
    emit timeout();
}

} // namespace platform
