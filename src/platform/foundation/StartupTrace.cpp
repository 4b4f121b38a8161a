/*
 * Logs start-up checkpoints with the milliseconds since the first call.
 */
#include "platform/foundation/StartupTrace.h"

#include <chrono>

Q_LOGGING_CATEGORY(lcStartup, "qv.startup", QtWarningMsg)

namespace platform {

void StartupTrace::mark(const char *what)
{
    using clock = std::chrono::steady_clock;
    // Set on the first call even while the category is off, so the origin stays the first
    // checkpoint.
    static const clock::time_point origin = clock::now();
    if (!lcStartup().isDebugEnabled())
        return;
    const double ms = std::chrono::duration<double, std::milli>(clock::now() - origin).count();
    qCDebug(lcStartup, "%8.1f ms  %s", ms, what);
}

} // namespace platform
