/*
 * Runs delayed calls on Qt single-shot timers and keeps the shared scheduler in a replaceable
 * slot.
 */
#include "platform/foundation/Scheduler.h"

#include "platform/foundation/ServiceSlot.h"

#include <QTimer>

namespace platform {

namespace {
ServiceSlot<Scheduler> &slot()
{
    return ServiceSlot<Scheduler>::of<Scheduler>();
}
} // namespace

Scheduler &Scheduler::shared()
{
    return slot().get();
}

void Scheduler::install(std::unique_ptr<Scheduler> scheduler)
{
    slot().install(std::move(scheduler));
}

void Scheduler::after(int ms, QObject *context, std::function<void()> fn)
{
    if (!fn)
        return;
    // Negative delays are clamped to zero, so after(-5, ...) still runs, on a later turn of the
    // loop.
    ms = std::max(ms, 0);
    if (context)
        QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(fn));
    else
        QTimer::singleShot(ms, Qt::PreciseTimer, std::move(fn));
}

} // namespace platform
