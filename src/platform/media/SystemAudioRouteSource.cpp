/*
 * Turns each audio output Qt Multimedia reports into an AudioRoute of its id, description and
 * default flag, in Qt's order.
 */
#include "platform/media/SystemAudioRouteSource.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace platform {

QList<AudioRoute> SystemAudioRouteSource::outputs() const
{
    QList<AudioRoute> routes;
    for (const QAudioDevice &device : QMediaDevices::audioOutputs())
        routes.append({device.id(), device.description(), device.isDefault()});
    return routes;
}

} // namespace platform
