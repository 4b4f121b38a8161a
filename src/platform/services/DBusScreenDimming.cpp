/*
 * Keeps the desktop screen from dimming by asking a screen-saver service on the D-Bus session bus
 * for an inhibition and later releasing it with the cookie it returned. setIdleTimerDisabled()
 * records the requested state, then either takes a cookie (true) or releases one (false). All
 * state sits behind one mutex, and the blocking bus calls run while it is held. The destructor
 * releases a cookie still held.
 */
#include "platform/services/DBusScreenDimming.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace platform {

namespace {
// Bounds each blocking bus call, so an unresponsive screen saver keeps the caller, and the locked
// mutex, waiting at most two seconds.
constexpr int kCallTimeoutMs = 2000;

// The session bus when it has a screen saver; otherwise an unconnected one and a log line.
std::optional<QDBusConnection> screenSaverBus(const QString &service)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QV_LOG("no session bus: the screen may dim");
        return std::nullopt;
    }
    QDBusConnectionInterface *names = bus.interface();
    // An invalid reply to the registration query yields false from value(), so a failed query
    // counts as no screen saver.
    if (!names || !names->isServiceRegistered(service).value()) {
        QV_LOG("no screen saver service on the session bus: the screen may dim");
        return std::nullopt;
    }
    return bus;
}

QDBusMessage screenSaverCall(const QString &service, const char *method)
{
    return QDBusMessage::createMethodCall(service,
                                          QString::fromLatin1(DBusScreenDimming::Path),
                                          QString::fromLatin1(DBusScreenDimming::Interface),
                                          QString::fromLatin1(method));
}
} // namespace

DBusScreenDimming::DBusScreenDimming(QString service)
    : m_service(std::move(service))
{
}

DBusScreenDimming::~DBusScreenDimming()
{
    // The release runs only while an application object exists; without one, a held cookie is
    // dropped with no UnInhibit call.
    QMutexLocker lock(&m_mutex);
    if (QCoreApplication::instance())
        releaseLocked();
}

void DBusScreenDimming::setIdleTimerDisabled(bool disabled)
{
    QMutexLocker lock(&m_mutex);
    // The requested state is stored before any bus call, so isIdleTimerDisabled() reports what was
    // asked for even when the inhibition could not be taken.
    m_disabled = disabled;
    if (!disabled) {
        releaseLocked();
        return;
    }
    // A cookie already held means an inhibition is active, so repeated calls with true take no
    // second one.
    if (m_cookie)
        return;
    const std::optional<QDBusConnection> bus = screenSaverBus(m_service);
    if (!bus)
        return;
    QDBusMessage call = screenSaverCall(m_service, "Inhibit");
    // Inhibit takes the application name and a reason string, in that order.
    call << QCoreApplication::applicationName() << QStringLiteral("Playing a workout class");
    const QDBusReply<uint> reply = bus->call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        QV_LOG("screen saver refused to stay off: %s", qPrintable(reply.error().message()));
        return;
    }
    // The cookie is stored only after a valid reply; after a refusal, the next call with true asks
    // again.
    m_cookie = reply.value();
}

bool DBusScreenDimming::isIdleTimerDisabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_disabled;
}

std::optional<uint> DBusScreenDimming::inhibitCookie() const
{
    QMutexLocker lock(&m_mutex);
    return m_cookie;
}

void DBusScreenDimming::releaseLocked()
{
    if (!m_cookie)
        return;
    // The cookie is cleared before the bus is checked, so after a missing bus or a failed
    // UnInhibit it is forgotten rather than retried.
    const uint cookie = *std::exchange(m_cookie, std::nullopt);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall(m_service, "UnInhibit");
    call << cookie;
    const QDBusMessage answer = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (answer.type() == QDBusMessage::ErrorMessage)
        QV_LOG("screen saver inhibition not released: %s", qPrintable(answer.errorMessage()));
}

} // namespace platform
