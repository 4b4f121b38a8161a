#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace platform {

// Name of the notice every started monitor posts on each report; its object is the monitor.
inline const QString kReachabilityChangedNotification = QStringLiteral("kReachabilityChangedNotification");

// Watches whether the network is reachable and over what. Once started, it reports soon after
// (never from inside startNotifier) and then at every change of its status: the reachable or
// unreachable block is called with the monitor, on the main thread, and the change notice is
// posted. A host monitor reports the device's route to the network; it does not contact the host.
class ReachabilityMonitor : public QObject {
    Q_OBJECT
public:
    static ReachabilityMonitor *forHost(const QString &host, QObject *parent = nullptr);
    static ReachabilityMonitor *forInternet(QObject *parent = nullptr);

    std::function<void(ReachabilityMonitor *)> reachableBlock;
    std::function<void(ReachabilityMonitor *)> unreachableBlock;

    bool startNotifier();
    // 0 not reachable, 1 cellular or metered, 2 Wi-Fi, Ethernet or online of unknown kind;
    // always the live status, started or not.
    int currentStatus() const;

    // Empty for the internet monitor.
    QString host() const { return m_host; }

private:
    ReachabilityMonitor(const QString &host, QObject *parent);
    void report();

    QString m_host;
    bool m_started = false;
    int m_lastReported = -1;
};

} // namespace platform
