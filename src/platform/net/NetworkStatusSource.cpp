#include "platform/net/NetworkStatusSource.h"

#include "platform/net/SystemNetworkStatusSource.h"

#include <QCoreApplication>
#include <QPointer>

namespace platform {

namespace {
// Owned by the application object, so it goes before Qt shuts down.
QPointer<NetworkStatusSource> g_source;

class Relay : public NetworkStatusSource {
public:
    int currentStatus() const override { return NetworkStatusSource::shared().currentStatus(); }
    void forward() { emit statusChanged(); }
};

Relay &theRelay()
{
    // Never destroyed: watchers may outlive the application object.
    static auto *relay = new Relay;
    return *relay;
}
} // namespace

NetworkStatusSource &NetworkStatusSource::shared()
{
    if (!g_source)
        install(std::make_unique<SystemNetworkStatusSource>());
    return *g_source;
}

void NetworkStatusSource::install(std::unique_ptr<NetworkStatusSource> source)
{
    delete g_source.data();
    g_source = source.release();
    if (!g_source)
        return;
    g_source->setParent(QCoreApplication::instance());
    Relay *relay = &theRelay();
    QObject::connect(g_source, &NetworkStatusSource::statusChanged, relay, &Relay::forward);
    // The new source may tell another status. Later, since this may run inside a reading.
    QMetaObject::invokeMethod(relay, &Relay::forward, Qt::QueuedConnection);
}

NetworkStatusSource &NetworkStatusSource::relay()
{
    return theRelay();
}

} // namespace platform
