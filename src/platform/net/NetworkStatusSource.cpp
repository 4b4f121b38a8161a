#include "platform/net/NetworkStatusSource.h"

#include "platform/net/SystemNetworkStatusSource.h"

#include <QCoreApplication>
#include <QPointer>

namespace platform {

namespace {
// Owned by the application object, so it goes before Qt shuts down.
QPointer<NetworkStatusSource> g_source;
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
    if (g_source)
        g_source->setParent(QCoreApplication::instance());
}

} // namespace platform
