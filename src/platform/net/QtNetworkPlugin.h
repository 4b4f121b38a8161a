#pragma once

#include "platform/net/QtNetworkModule.h"

#include <QObject>

namespace platform {

// The network plugin's root object (libquorvane-net.so): the Qt Network side, found by
// NetworkModule::shared() through QPluginLoader under the interface id of this build.
class QtNetworkPlugin : public QObject, public QtNetworkModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QV_NETWORK_MODULE_IID)
    Q_INTERFACES(platform::NetworkModule)
public:
    using QObject::QObject;
};

} // namespace platform
