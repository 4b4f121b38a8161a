#include "core/services/SVReachability.h"

#include "platform/foundation/Dispatch.h"
#include "platform/net/ReachabilityMonitor.h"

SVReachability &SVReachability::shared()
{
    // Lives for the process; made on first use.
    static SVReachability *instance = new SVReachability(probeHost());
    return *instance;
}

QString SVReachability::probeHost()
{
    return QStringLiteral("www.wikipedia.org");
}

SVReachability::SVReachability(const QString &probeHost, QObject *parent)
    : QObject(parent)
    , m_monitor(platform::ReachabilityMonitor::forHost(probeHost, this))
{
    // The monitor may call back on a thread of its own: hand the result to the main thread and
    // only touch this holder while it still exists.
    QPointer<SVReachability> weakSelf(this);
    auto keep = [weakSelf](platform::ReachabilityMonitor *monitor) {
        platform::Dispatch::mainAsync([weakSelf, monitor]() {
            if (weakSelf)
                weakSelf->m_reachability = monitor;
        });
    };
    m_monitor->reachableBlock = keep;
    m_monitor->unreachableBlock = keep;
    m_monitor->startNotifier();
}

int SVReachability::currentStatus() const
{
    return m_reachability ? m_reachability->currentStatus() : 0;
}
