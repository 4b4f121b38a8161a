// The network side linked into a test or benchmark program: NetModule::shared() takes it instead
// of loading the module (the build makes the linker keep this definition).
#include "platform/net/QtNetModule.h"

extern "C" const platform::NetModule *qv_linked_net_module()
{
    return &platform::qtNetModule();
}
