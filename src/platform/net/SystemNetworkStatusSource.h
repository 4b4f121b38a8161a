#pragma once

#include "platform/net/NetworkStatusSource.h"

#include <QNetworkInformation>

class QTimer;

namespace platform {

// The system's network status through QNetworkInformation (the "networkmanager" backend, else
// "glib"). With no backend at all, or when the backend cannot tell, the network counts as
// online of unknown kind while a non-loopback interface is up and running, else as down; that
// case is polled, since nothing reports its changes.
class SystemNetworkStatusSource : public NetworkStatusSource {
    Q_OBJECT
public:
    explicit SystemNetworkStatusSource(QObject *parent = nullptr);

    int currentStatus() const override;

    // The status for what the backend reports; `interfacesUp` stands in when it cannot tell.
    static int statusFor(QNetworkInformation::Reachability reachability,
                         QNetworkInformation::TransportMedium medium, bool metered,
                         bool interfacesUp);
    // A non-loopback interface is up, running and has an address.
    static bool anyInterfaceUp();

private:
    void checkForChange();

    QNetworkInformation *m_information = nullptr;
    QTimer *m_poll = nullptr;
    int m_lastStatus = -1;
};

} // namespace platform
