#include "platform/services/ScreenDimming.h"

#include "platform/services/DBusScreenDimming.h"
#include "platform/services/ServiceInstance.h"

namespace platform {

ScreenDimming &ScreenDimming::shared()
{
    return ServiceInstance<ScreenDimming>::shared<DBusScreenDimming>();
}

void ScreenDimming::install(std::unique_ptr<ScreenDimming> dimming)
{
    ServiceInstance<ScreenDimming>::install(std::move(dimming));
}

} // namespace platform
