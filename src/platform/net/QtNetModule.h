#pragma once

#include "platform/net/NetModule.h"

namespace platform {

// The network side over Qt Network: QtHttpClient, QtDownloadBar, NetworkUrlDataReader and
// SystemNetworkStatusSource.
const NetModule &qtNetModule();

} // namespace platform
