#pragma once

#include <QString>
#include <QVariant>
#include <memory>

namespace platform {

// Small persistent preferences (flags and values by key).
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    static UserDefaults &shared();
    // Replaces the shared instance; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<UserDefaults> defaults);

    // False when the key is absent.
    virtual bool boolForKey(const QString &key) const;
    virtual void setBool(const QString &key, bool value);
    // Invalid QVariant when the key is absent.
    virtual QVariant valueForKey(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void removeValueForKey(const QString &key) = 0;
    // Writes pending changes to permanent storage.
    virtual void synchronize() = 0;
};

} // namespace platform
