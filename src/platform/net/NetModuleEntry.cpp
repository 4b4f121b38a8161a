// The entry of the network module (libquorvane-net.so), which the program loads on first use.
#include "platform/net/QtNetModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const platform::NetModule *qv_net_module()
{
    return &platform::qtNetModule();
}
