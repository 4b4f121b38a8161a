/*
 * The real clock behind a replaceable shared instance; shared() and install() both go through one
 * ServiceSlot.
 */
#include "platform/foundation/Clock.h"

#include "platform/foundation/ServiceSlot.h"

namespace platform {

namespace {
ServiceSlot<Clock> &slot()
{
    return ServiceSlot<Clock>::of<Clock>();
}
} // namespace

Clock::Clock()
{
    // Starting here makes monotonicSeconds count from construction; 1500000000 ns reads as 1.5.
    m_elapsed.start();
}

Clock &Clock::shared()
{
    return slot().get();
}

void Clock::install(std::unique_ptr<Clock> clock)
{
    slot().install(std::move(clock));
}

double Clock::monotonicSeconds() const
{
    return double(m_elapsed.nsecsElapsed()) / 1e9;
}

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace platform
