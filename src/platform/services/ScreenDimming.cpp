/*
 * Exposes the process-wide idle-timer switch, with DBusScreenDimming given as the type parameter
 * of the slot that holds it.
 */
#include "platform/services/ScreenDimming.h"

#include "platform/services/DBusScreenDimming.h"
#include "platform/foundation/ServiceSlot.h"

namespace platform {

// Returns the switch held by that slot.
ScreenDimming &ScreenDimming::shared()
{
    return ServiceSlot<ScreenDimming>::of<DBusScreenDimming>().get();
}

// Puts the given switch into the same slot that shared() reads.
void ScreenDimming::install(std::unique_ptr<ScreenDimming> dimming)
{
    ServiceSlot<ScreenDimming>::of<DBusScreenDimming>().install(std::move(dimming));
}

} // namespace platform
