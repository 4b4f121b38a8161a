#pragma once

#include "platform/net/NetworkModule.h"

namespace platform {

// The network side when the plugin did not load: every HTTP request ends in a transport error and
// every download in a failure (both later, from the event loop, as when there is no connection),
// the blocking reader reads nothing, and the network counts as not reachable. The screens then
// fail through their usual "no connection" paths.
const NetworkModule &unavailableNetworkModule();

// The error of those requests and downloads.
extern const char *const kNoNetworkPluginError;

} // namespace platform
