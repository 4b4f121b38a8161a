/*
 * Wraps one QSettings behind a mutex, so reads and writes from any thread see each other at once;
 * only the sync to storage runs on the single-thread pool, under the same mutex.
 */
#include "platform/foundation/SettingsUserDefaults.h"

#include "platform/foundation/Log.h"

namespace platform {

SettingsUserDefaults::SettingsUserDefaults(const QString &iniFilePath)
    : m_settings(iniFilePath.isEmpty() ? std::make_unique<QSettings>()
                                       : std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{
    m_background.setMaxThreadCount(1);
}

SettingsUserDefaults::~SettingsUserDefaults()
{
    // Waits for queued syncs, which capture this and use m_settings.
    m_background.waitForDone();
}

QVariant SettingsUserDefaults::valueForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key);
}

void SettingsUserDefaults::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(key, value);
}

void SettingsUserDefaults::removeValueForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
}

void SettingsUserDefaults::synchronize()
{
    // A failed sync is only logged; the caller is not told.
    m_background.start([this] {
        QMutexLocker lock(&m_mutex);
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError)
            QV_LOG("user defaults not saved to %s (status %d)", qPrintable(m_settings->fileName()),
                   int(m_settings->status()));
    });
}

} // namespace platform
