#pragma once

#include "platform/media/QtMediaModule.h"

#include <QObject>

namespace platform {

// The media plugin's root object (libquorvane-media.so): the Qt Multimedia side, found by
// MediaModule::shared() through QPluginLoader under the interface id of this build.
class QtMediaPlugin : public QObject, public QtMediaModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QV_MEDIA_MODULE_IID)
    Q_INTERFACES(platform::MediaModule)
public:
    explicit QtMediaPlugin(QObject *parent = nullptr);
};

} // namespace platform
