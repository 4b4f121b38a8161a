#include "platform/services/PushRegistration.h"

#include "platform/services/DesktopPushRegistration.h"
#include "platform/services/ServiceInstance.h"

namespace platform {

PushRegistration &PushRegistration::shared()
{
    return ServiceInstance<PushRegistration>::shared<DesktopPushRegistration>();
}

void PushRegistration::install(std::unique_ptr<PushRegistration> registration)
{
    ServiceInstance<PushRegistration>::install(std::move(registration));
}

} // namespace platform
