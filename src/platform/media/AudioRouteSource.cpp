#include "platform/media/AudioRouteSource.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/media/SystemAudioRouteSource.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {
ServiceSlot<AudioRouteSource> &slot()
{
    return ServiceSlot<AudioRouteSource>::of<SystemAudioRouteSource>();
}
} // namespace

bool AudioRouteSource::offersWirelessRoute() const
{
    const QList<AudioRoute> routes = outputs();
    return std::any_of(routes.begin(), routes.end(), &AudioRouteSource::isWireless);
}

bool AudioRouteSource::isWireless(const AudioRoute &route)
{
    // PulseAudio and PipeWire name Bluetooth sinks "bluez_..." and AirPlay sinks "raop_...";
    // module-tunnel and the UPnP/DLNA bridges say so in their names or descriptions.
    static constexpr std::array<const char *, 9> kMarks = {
        "bluez", "bluetooth", "a2dp", "raop", "airplay", "tunnel", "network", "upnp", "dlna"};
    const QString id = QString::fromUtf8(route.id);
    return std::any_of(kMarks.begin(), kMarks.end(), [&](const char *mark) {
        const QLatin1String m(mark);
        return id.contains(m, Qt::CaseInsensitive) || route.description.contains(m, Qt::CaseInsensitive);
    });
}

AudioRouteSource &AudioRouteSource::shared()
{
    return slot().get();
}

void AudioRouteSource::install(std::unique_ptr<AudioRouteSource> source)
{
    slot().install(std::move(source));
}

} // namespace platform
