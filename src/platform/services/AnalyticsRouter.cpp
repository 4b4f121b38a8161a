#include "platform/services/AnalyticsRouter.h"

#include "platform/services/FileAnalyticsRouter.h"
#include "platform/services/ServiceInstance.h"

namespace platform {

AnalyticsRouter &AnalyticsRouter::shared()
{
    return ServiceInstance<AnalyticsRouter>::shared<FileAnalyticsRouter>();
}

void AnalyticsRouter::install(std::unique_ptr<AnalyticsRouter> router)
{
    ServiceInstance<AnalyticsRouter>::install(std::move(router));
}

} // namespace platform
