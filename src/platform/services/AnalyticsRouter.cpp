/*
 * shared() and install() both use ServiceSlot<AnalyticsRouter> named with FileAnalyticsRouter as
 * its default type, so install() replaces the router that shared() returns.
 */
#include "platform/services/AnalyticsRouter.h"

#include "platform/services/FileAnalyticsRouter.h"
#include "platform/foundation/ServiceSlot.h"

namespace platform {

AnalyticsRouter &AnalyticsRouter::shared()
{
    return ServiceSlot<AnalyticsRouter>::of<FileAnalyticsRouter>().get();
}

void AnalyticsRouter::install(std::unique_ptr<AnalyticsRouter> router)
{
    ServiceSlot<AnalyticsRouter>::of<FileAnalyticsRouter>().install(std::move(router));
}

} // namespace platform
