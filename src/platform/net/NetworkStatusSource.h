#pragma once

#include <QObject>
#include <memory>

namespace platform {

// Where the device's network status comes from. The values are those of the reachability
// monitor: 0 not reachable, 1 cellular or metered, 2 Wi-Fi, Ethernet or an online link of
// unknown kind.
class NetworkStatusSource : public QObject {
    Q_OBJECT
public:
    enum Status { NotReachable = 0, ReachableViaCellular = 1, ReachableViaWiFi = 2 };

    using QObject::QObject;
    ~NetworkStatusSource() override = default;

    virtual int currentStatus() const = 0;

    // The installed source, or the system's one made on first use.
    static NetworkStatusSource &shared();
    // Replaces the shared source; nullptr goes back to the system's one (made lazily).
    static void install(std::unique_ptr<NetworkStatusSource> source);
    // Emits statusChanged() whenever the installed source does, and once (on the next turn)
    // after another source is installed. Watchers that outlive a source (process-wide monitors
    // while tests swap doubles) connect here; its currentStatus() is the installed source's.
    static NetworkStatusSource &relay();

signals:
    // Something about the network changed; the status may or may not differ.
    void statusChanged();
};

} // namespace platform
