/*
 * Records crash-reporter calls under one mutex; the current user identifier is simply the last one
 * recorded.
 */
#include "support/RecordingCrashReporter.h"

namespace platform {

void RecordingCrashReporter::start(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_startKeys.append(key);
}

void RecordingCrashReporter::setUserIdentifier(const QString &identifier)
{
    QMutexLocker lock(&m_mutex);
    m_userIdentifiers.append(identifier);
}

QString RecordingCrashReporter::userIdentifier() const
{
    QMutexLocker lock(&m_mutex);
    // Empty before any setUserIdentifier call, and also empty when the last identifier set was
    // empty.
    return m_userIdentifiers.isEmpty() ? QString() : m_userIdentifiers.last();
}

QStringList RecordingCrashReporter::startKeys() const
{
    QMutexLocker lock(&m_mutex);
    return m_startKeys;
}

QStringList RecordingCrashReporter::userIdentifiers() const
{
    QMutexLocker lock(&m_mutex);
    return m_userIdentifiers;
}

} // namespace platform
