#include "platform/net/ReachabilityMonitor.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/ui/Window.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariant>

namespace platform {

ReachabilityMonitor::ReachabilityMonitor(const QString &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

ReachabilityMonitor *ReachabilityMonitor::forHost(const QString &host, QObject *parent)
{
    return new ReachabilityMonitor(host, parent);
}

ReachabilityMonitor *ReachabilityMonitor::forInternet(QObject *parent)
{
    return new ReachabilityMonitor(QString(), parent);
}

bool ReachabilityMonitor::startNotifier()
{
    if (m_started)
        return true;
    m_started = true;
    connect(&NetworkStatusSource::relay(), &NetworkStatusSource::statusChanged, this,
            &ReachabilityMonitor::report);
    // The first report reads the system's network status, which loads Qt's network-status
    // backend: not before the launch's first frame.
    QMetaObject::invokeMethod(
        this, [this] { Window::afterLaunchFrame(this, [this] { report(); }); }, Qt::QueuedConnection);
    return true;
}

int ReachabilityMonitor::currentStatus() const
{
    return NetworkStatusSource::shared().currentStatus();
}

void ReachabilityMonitor::report()
{
    const int status = currentStatus();
    if (status == m_lastReported)
        return;
    m_lastReported = status;

    // The blocks may delete this monitor (with deleteLater) or drop its owner.
    QPointer<ReachabilityMonitor> self(this);
    const auto &block = status != NetworkStatusSource::NotReachable ? reachableBlock : unreachableBlock;
    if (block) {
        const auto call = block; // survives the block replacing itself
        call(this);
    }
    if (!self)
        return;
    NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, QVariant::fromValue(this));
}

} // namespace platform
