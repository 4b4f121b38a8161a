#include "platform/services/CrashReporter.h"

#include "platform/services/ServiceInstance.h"
#include "platform/services/SignalCrashReporter.h"

namespace platform {

CrashReporter &CrashReporter::shared()
{
    return ServiceInstance<CrashReporter>::shared<SignalCrashReporter>();
}

void CrashReporter::install(std::unique_ptr<CrashReporter> reporter)
{
    ServiceInstance<CrashReporter>::install(std::move(reporter));
}

} // namespace platform
