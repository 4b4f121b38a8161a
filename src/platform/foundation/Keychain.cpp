#include "platform/foundation/Keychain.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/SecretServiceKeychain.h"
#include "platform/foundation/ServiceSlot.h"

#include <QCoreApplication>

namespace platform {

namespace {
ServiceSlot<Keychain> &slot()
{
    static auto *s = new ServiceSlot<Keychain>([] {
        return std::make_unique<SecretServiceKeychain>(Keychain::applicationService(), Keychain::applicationKeys());
    });
    return *s;
}
// The keychain in use is never destroyed (nor is its slot), so writes still on their way when the
// application quits would go with the process: quitting waits for them, for a while.
void waitForWritesAtQuit()
{
    QCoreApplication *app = QCoreApplication::instance();
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        Keychain *keychain = slot().current();
        if (keychain && !keychain->waitForPendingWrites(Keychain::kQuitWaitMs))
            QV_LOG("keychain writes still pending at quit were given up");
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(waitForWritesAtQuit)

Keychain &Keychain::shared()
{
    return slot().get();
}

void Keychain::install(std::unique_ptr<Keychain> keychain)
{
    slot().install(std::move(keychain));
}

void Keychain::storeString(const QString &key, const std::optional<QString> &value, QObject *context,
                           std::function<void(bool stored)> done)
{
    // For a keychain whose setString has stored the value (or failed) when it returns.
    answer(context, std::move(done), setString(key, value));
}

void Keychain::answer(QObject *context, std::function<void(bool stored)> done, bool stored)
{
    if (context && done)
        QMetaObject::invokeMethod(context, [done = std::move(done), stored] { done(stored); }, Qt::QueuedConnection);
}

QString Keychain::applicationService()
{
    return QStringLiteral("com.lumenfold.quorvane");
}

QStringList Keychain::applicationKeys()
{
    return {QStringLiteral("token"), QStringLiteral("email"), QStringLiteral("fname"), QStringLiteral("id"),
            QStringLiteral("LOGIN-STATUS")};
}

} // namespace platform
