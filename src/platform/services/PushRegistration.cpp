/*
 * Exposes the process-wide push registration, with DesktopPushRegistration given as the type
 * parameter of the slot that holds it.
 */
#include "platform/services/PushRegistration.h"

#include "platform/services/DesktopPushRegistration.h"
#include "platform/foundation/ServiceSlot.h"

namespace platform {

// Returns the registration held by that slot.
PushRegistration &PushRegistration::shared()
{
    return ServiceSlot<PushRegistration>::of<DesktopPushRegistration>().get();
}

// Puts the given registration into the same slot that shared() reads.
void PushRegistration::install(std::unique_ptr<PushRegistration> registration)
{
    ServiceSlot<PushRegistration>::of<DesktopPushRegistration>().install(std::move(registration));
}

} // namespace platform
