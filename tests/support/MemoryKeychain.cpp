#include "support/MemoryKeychain.h"

namespace platform {

std::optional<QString> MemoryKeychain::stringForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

bool MemoryKeychain::setString(const QString &key, const std::optional<QString> &value)
{
    bool failing;
    {
        QMutexLocker lock(&m_mutex);
        if (value)
            m_values.insert(key, *value);
        else
            m_values.remove(key);
        failing = m_failing;
        if (failing)
            m_lastError = QStringLiteral("write of %1 failed: keychain unavailable").arg(key);
    }
    if (failing)
        emit writeFailed(key);
    return !failing;
}

QString MemoryKeychain::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

void MemoryKeychain::setFailing(bool failing)
{
    QMutexLocker lock(&m_mutex);
    m_failing = failing;
}

QHash<QString, QString> MemoryKeychain::values() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

} // namespace platform
