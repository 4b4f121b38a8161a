#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace platform {

// One audio output the desktop offers: the device's id, its description for people, and
// whether it is the desktop's default output.
struct AudioRoute {
    QByteArray id;
    QString description;
    bool isDefault = false;
};

// Lists the desktop's audio outputs, asked afresh at each call. The real source asks Qt
// Multimedia (SystemAudioRouteSource); tests install a list of their own.
class AudioRouteSource {
public:
    virtual ~AudioRouteSource() = default;

    virtual QList<AudioRoute> outputs() const = 0;

    // True when one of the outputs is wireless (see isWireless()).
    bool offersWirelessRoute() const;
    // A Bluetooth, AirPlay (RAOP), network-tunnel or UPnP/DLNA sink, as the sound server names
    // it in the device's id or description.
    static bool isWireless(const AudioRoute &route);

    static AudioRouteSource &shared();
    // Replaces the shared source; nullptr goes back to the system's one (made on next use).
    static void install(std::unique_ptr<AudioRouteSource> source);
};

} // namespace platform
