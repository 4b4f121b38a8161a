/*
 * Keeps the shared defaults in a ServiceSlot whose real instance is a SettingsUserDefaults on the
 * native settings store, and builds the bool accessors on the virtual value ones.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/foundation/SettingsUserDefaults.h"

namespace platform {

namespace {
ServiceSlot<UserDefaults> &slot()
{
    return ServiceSlot<UserDefaults>::of<SettingsUserDefaults>();
}
} // namespace

UserDefaults &UserDefaults::shared()
{
    return slot().get();
}

void UserDefaults::install(std::unique_ptr<UserDefaults> defaults)
{
    slot().install(std::move(defaults));
}

bool UserDefaults::boolForKey(const QString &key) const
{
    // An absent key gives an invalid QVariant, which converts to false.
    return valueForKey(key).toBool();
}

void UserDefaults::setBool(const QString &key, bool value)
{
    setValue(key, value);
}

} // namespace platform
