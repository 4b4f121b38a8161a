#include "platform/services/DeviceIdentifier.h"

#include "platform/services/KeyedDeviceIdentifier.h"
#include "platform/services/ServiceInstance.h"

namespace platform {

DeviceIdentifier &DeviceIdentifier::shared()
{
    return ServiceInstance<DeviceIdentifier>::shared<KeyedDeviceIdentifier>();
}

void DeviceIdentifier::install(std::unique_ptr<DeviceIdentifier> identifier)
{
    ServiceInstance<DeviceIdentifier>::install(std::move(identifier));
}

} // namespace platform
