#pragma once

#include "platform/foundation/UserDefaults.h"

#include <QMutex>
#include <QSettings>
#include <QThreadPool>

namespace platform {

// User defaults kept by QSettings: the application's native settings store, or an INI file.
// synchronize() writes on a background thread of its own (a durable write may take long, and the
// launch asks for one before the first frame); values read back at once all the same, and the
// destructor waits for the writes.
class SettingsUserDefaults : public UserDefaults {
public:
    // Empty path: the application's own settings (organisation and application name).
    explicit SettingsUserDefaults(const QString &iniFilePath = {});
    ~SettingsUserDefaults() override;

    QVariant valueForKey(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void removeValueForKey(const QString &key) override;
    void synchronize() override;

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QThreadPool m_background; // one thread: writes land in the order they were asked
};

} // namespace platform
