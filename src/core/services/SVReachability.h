#pragma once

#include "platform/net/ReachabilityMonitor.h"

#include <QObject>
#include <QPointer>

// Holder of the reachability of a public probe host. Holds nothing until the monitor's first
// callback, so until then every network test reads "no network".
class SVReachability : public QObject {
    Q_OBJECT
public:
    static SVReachability &shared();
    explicit SVReachability(const QString &probeHost, QObject *parent = nullptr);

    // The probe-host monitor once it has reported, else nullptr.
    platform::ReachabilityMonitor *reachability() const { return m_reachability; }
    // The monitor's live status (2 Wi-Fi, 1 cellular, 0 none), 0 while nothing is held.
    int currentStatus() const;
    bool isOnWiFi() const { return currentStatus() == 2; }

    static QString probeHost();

private:
    platform::ReachabilityMonitor *m_monitor = nullptr;  // owned through the QObject tree
    QPointer<platform::ReachabilityMonitor> m_reachability;
};
