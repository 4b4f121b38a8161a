/*
 * Derives a 0-2 network status from QNetworkInformation when a backend loads, and otherwise from
 * whether a non-loopback interface is up. The backend's three change signals and a 5-second poll
 * all run checkForChange. That re-reads currentStatus and emits statusChanged only when the value
 * differs from the last one seen.
 */
#include "platform/net/SystemNetworkStatusSource.h"

#include "platform/foundation/Log.h"

#include <QNetworkInterface>
#include <QTimer>

namespace platform {

namespace {
constexpr int kPollIntervalMs = 5000;
} // namespace

SystemNetworkStatusSource::SystemNetworkStatusSource(QObject *parent)
    : NetworkStatusSource(parent)
{
    // The second backend is tried only when the first fails to load; either way, instance()
    // returns the one that loaded.
    if (QNetworkInformation::loadBackendByName(u"networkmanager")
        || QNetworkInformation::loadBackendByName(u"glib")) {
        m_information = QNetworkInformation::instance();
    }
    if (m_information) {
        QV_LOG("network status from the \"%s\" backend", qPrintable(m_information->backendName()));
        connect(m_information, &QNetworkInformation::reachabilityChanged, this,
                &SystemNetworkStatusSource::checkForChange);
        connect(m_information, &QNetworkInformation::transportMediumChanged, this,
                &SystemNetworkStatusSource::checkForChange);
        connect(m_information, &QNetworkInformation::isMeteredChanged, this,
                &SystemNetworkStatusSource::checkForChange);
    } else {
        QV_LOG("no network information backend; watching the interfaces");
    }
    // Interfaces stand in whenever the backend is missing or cannot tell; nothing announces
    // their changes, so they are polled.
    m_poll = new QTimer(this);
    // The poll runs even with a backend, because a backend that reports Unknown falls back to the
    // interfaces, and nothing signals their changes.
    m_poll->setInterval(kPollIntervalMs);
    connect(m_poll, &QTimer::timeout, this, &SystemNetworkStatusSource::checkForChange);
    m_poll->start();
    // Seeded here so that the first poll or signal emits only on a real change, not on the move
    // away from -1.
    m_lastStatus = currentStatus();
}

int SystemNetworkStatusSource::currentStatus() const
{
    if (!m_information)
        return anyInterfaceUp() ? ReachableViaWiFi : NotReachable;
    const auto reachability = m_information->reachability();
    // Interfaces are enumerated only when the backend says Unknown, the one case in which
    // statusFor uses them.
    const bool interfacesUp =
        reachability == QNetworkInformation::Reachability::Unknown && anyInterfaceUp();
    return statusFor(reachability, m_information->transportMedium(), m_information->isMetered(),
                     interfacesUp);
}

int SystemNetworkStatusSource::statusFor(QNetworkInformation::Reachability reachability,
                                         QNetworkInformation::TransportMedium medium, bool metered,
                                         bool interfacesUp)
{
    using R = QNetworkInformation::Reachability;
    switch (reachability) {
    case R::Online:
        // For example, Online over Wi-Fi but metered gives 1, and Online over Ethernet, unmetered,
        // gives 2.
        if (medium == QNetworkInformation::TransportMedium::Cellular || metered)
            return ReachableViaCellular;
        return ReachableViaWiFi;
    case R::Unknown:
        return interfacesUp ? ReachableViaWiFi : NotReachable;
    case R::Disconnected:
    case R::Local:
    case R::Site:
        break;
    }
    return NotReachable;
}

bool SystemNetworkStatusSource::anyInterfaceUp()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        // The address check keeps out an interface that is up and running but has no address
        // configured.
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !interface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

void SystemNetworkStatusSource::checkForChange()
{
    const int status = currentStatus();
    if (status == m_lastStatus)
        return;
    m_lastStatus = status;
    emit statusChanged();
}

} // namespace platform
