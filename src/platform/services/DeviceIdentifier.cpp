/*
 * Exposes the process-wide device identifier, with KeyedDeviceIdentifier given as the type
 * parameter of the slot that holds it.
 */
#include "platform/services/DeviceIdentifier.h"

#include "platform/services/KeyedDeviceIdentifier.h"
#include "platform/foundation/ServiceSlot.h"

namespace platform {

// Returns the identifier held by that slot.
DeviceIdentifier &DeviceIdentifier::shared()
{
    return ServiceSlot<DeviceIdentifier>::of<KeyedDeviceIdentifier>().get();
}

// Puts the given identifier into the same slot that shared() reads.
void DeviceIdentifier::install(std::unique_ptr<DeviceIdentifier> identifier)
{
    ServiceSlot<DeviceIdentifier>::of<KeyedDeviceIdentifier>().install(std::move(identifier));
}

} // namespace platform
