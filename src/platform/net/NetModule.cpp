#include "platform/net/NetModule.h"

#include "platform/foundation/ModuleLoader.h"

// Defined only where the network side is linked in (tests, benchmarks): see LinkedNetModule.cpp.
extern "C" const platform::NetModule *qv_linked_net_module() __attribute__((weak));

namespace platform {

const NetModule &NetModule::shared()
{
    static const NetModule &module = linkedOrLoadedModule(qv_linked_net_module, kFileName, kEntryName);
    return module;
}

} // namespace platform
