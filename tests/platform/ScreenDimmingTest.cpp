/*
 * Checks DBusScreenDimming, which holds a screen saver inhibition over the session bus while the
 * idle timer is disabled. With no screen saver on the bus, the switch only changes the flag and
 * writes a log line. With FakeScreenSaver exported under a name of this process's own, one Inhibit
 * is sent per hold and its cookie is handed back by UnInhibit, also when the object is destroyed
 * while holding. Both tests skip when the session has a real screen saver.
 */
#include "platform/foundation/Log.h"
#include "platform/services/DBusScreenDimming.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QObject>
#include <gtest/gtest.h>

using platform::DBusScreenDimming;

namespace {

// Stands in for the desktop's screen saver on the session bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList inhibitedBy;
    QList<uint> released;

public slots:
    // Cookies are 40 plus the number of calls so far, so the first inhibition gets 41 and the
    // second 42.
    uint Inhibit(const QString &application, const QString &reason)
    {
        inhibitedBy << application;
        Q_UNUSED(reason);
        return 40 + uint(inhibitedBy.size());
    }
    void UnInhibit(uint cookie) { released << cookie; }
};

bool screenSaverRegistered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(DBusScreenDimming::Service).value();
}

} // namespace

TEST(ScreenDimming, WithoutAScreenSaverTheSwitchIsOnlyLogged)
{
    if (screenSaverRegistered())
        GTEST_SKIP() << "this session has a real screen saver";
    DBusScreenDimming dimming;
    dimming.setIdleTimerDisabled(true);
    EXPECT_TRUE(dimming.isIdleTimerDisabled());
    EXPECT_FALSE(dimming.inhibitCookie().has_value());
    dimming.setIdleTimerDisabled(false);
    EXPECT_FALSE(dimming.isIdleTimerDisabled());
    QFile log(platform::Log::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("the screen may dim"));
}

TEST(ScreenDimming, InhibitsOnceAndReleasesItsCookie)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || screenSaverRegistered())
        GTEST_SKIP() << "needs a session bus without a screen saver";
    // A bus name of this process's own: other test processes on the same bus look for the real
    // name and must never find this fake.
    const QString service = QStringLiteral("org.freedesktop.ScreenSaver.Test%1").arg(QCoreApplication::applicationPid());
    FakeScreenSaver saver;
    // The object goes at the path the class calls, with its public slots exported, before the name
    // is claimed, so Inhibit and UnInhibit answer once the name appears.
    ASSERT_TRUE(bus.registerObject(DBusScreenDimming::Path, &saver, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(service));

    {
        // Pointed at the test's own name instead of the desktop's.
        DBusScreenDimming dimming(service);
        dimming.setIdleTimerDisabled(true);
        dimming.setIdleTimerDisabled(true); // already held: no second inhibition
        // The application name is sent as the first Inhibit argument, and only once for the two
        // calls.
        EXPECT_EQ(saver.inhibitedBy, QStringList{QCoreApplication::applicationName()});
        EXPECT_EQ(dimming.inhibitCookie(), std::optional<uint>(41));
        dimming.setIdleTimerDisabled(false);
        EXPECT_EQ(saver.released, QList<uint>{41});
        EXPECT_FALSE(dimming.inhibitCookie().has_value());
        dimming.setIdleTimerDisabled(true); // held again when the object goes away
    }
    EXPECT_EQ(saver.released, (QList<uint>{41, 42}));

    // Name and object are taken off the bus, so nothing of this fake stays registered for later
    // tests in the same process.
    bus.unregisterService(service);
    bus.unregisterObject(DBusScreenDimming::Path);
}

#include "ScreenDimmingTest.moc"
