#include "support/MemoryUserDefaults.h"

namespace platform {

QVariant MemoryUserDefaults::valueForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

void MemoryUserDefaults::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    m_values.insert(key, value);
}

void MemoryUserDefaults::removeValueForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_values.remove(key);
}

void MemoryUserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    ++m_synchronizeCount;
}

QVariantMap MemoryUserDefaults::values() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

int MemoryUserDefaults::synchronizeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_synchronizeCount;
}

} // namespace platform
