#pragma once

#include "platform/foundation/UserDefaults.h"

#include <QMutex>
#include <QSettings>

namespace platform {

// User defaults kept by QSettings: the application's native settings store, or an INI file.
class SettingsUserDefaults : public UserDefaults {
public:
    // Empty path: the application's own settings (organisation and application name).
    explicit SettingsUserDefaults(const QString &iniFilePath = {});

    QVariant valueForKey(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void removeValueForKey(const QString &key) override;
    void synchronize() override;

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
