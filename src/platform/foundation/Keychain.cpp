#include "platform/foundation/Keychain.h"

#include "platform/foundation/SecretServiceKeychain.h"
#include "platform/foundation/ServiceSlot.h"

namespace platform {

namespace {
ServiceSlot<Keychain> &slot()
{
    static auto *s = new ServiceSlot<Keychain>([] {
        return std::make_unique<SecretServiceKeychain>(Keychain::applicationService(), Keychain::applicationKeys());
    });
    return *s;
}
} // namespace

Keychain &Keychain::shared()
{
    return slot().get();
}

void Keychain::install(std::unique_ptr<Keychain> keychain)
{
    slot().install(std::move(keychain));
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
