/*
 * Exposes the process-wide crash reporter, with SignalCrashReporter given as the type parameter of
 * the slot that holds it.
 */
#include "platform/services/CrashReporter.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/services/SignalCrashReporter.h"

namespace platform {

// Returns the reporter held by ServiceSlot<CrashReporter>::of<SignalCrashReporter>(), the same
// slot install() fills.
CrashReporter &CrashReporter::shared()
{
    return ServiceSlot<CrashReporter>::of<SignalCrashReporter>().get();
}

// Hands ownership of the given reporter to that same slot, so later shared() calls reach it.
void CrashReporter::install(std::unique_ptr<CrashReporter> reporter)
{
    ServiceSlot<CrashReporter>::of<SignalCrashReporter>().install(std::move(reporter));
}

} // namespace platform
