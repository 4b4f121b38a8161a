/*
 * Instantiates PluginModule for NetworkModule, with unavailableNetworkModule as its fallback.
 */
#include "platform/net/NetworkModule.h"

#include "platform/foundation/PluginLoader.h"
#include "platform/net/UnavailableNetworkModule.h"

namespace platform {

template class PluginModule<NetworkModule, unavailableNetworkModule>;

} // namespace platform
