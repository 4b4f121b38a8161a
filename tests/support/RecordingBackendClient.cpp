/*
 * Every override and every getter takes the same mutex, so a record written from another thread is
 * seen whole. Getters return their values by value while holding the lock.
 */
#include "support/RecordingBackendClient.h"

namespace platform {

// Overwrites both values, so a later call replaces an earlier one.
void RecordingBackendClient::setApplicationId(const QString &appId, const QString &clientKey)
{
    QMutexLocker lock(&m_mutex);
    m_appId = appId;
    m_clientKey = clientKey;
}

// Appends, so each opening is kept in order, repeats included.
void RecordingBackendClient::trackAppOpened(const QVariantMap &launchOptions)
{
    QMutexLocker lock(&m_mutex);
    m_appOpenings.append(launchOptions);
}

void RecordingBackendClient::saveInstallationDeviceToken(const QByteArray &token)
{
    QMutexLocker lock(&m_mutex);
    m_savedTokens.append(token);
}

void RecordingBackendClient::handlePush(const QVariantMap &payload)
{
    QMutexLocker lock(&m_mutex);
    m_pushes.append(payload);
}

QString RecordingBackendClient::appId() const
{
    QMutexLocker lock(&m_mutex);
    return m_appId;
}

QString RecordingBackendClient::clientKey() const
{
    QMutexLocker lock(&m_mutex);
    return m_clientKey;
}

// The list is returned by value under the lock, so the caller can read it after the lock is
// released while other threads keep appending.
QList<QVariantMap> RecordingBackendClient::appOpenings() const
{
    QMutexLocker lock(&m_mutex);
    return m_appOpenings;
}

QList<QByteArray> RecordingBackendClient::savedTokens() const
{
    QMutexLocker lock(&m_mutex);
    return m_savedTokens;
}

QList<QVariantMap> RecordingBackendClient::pushes() const
{
    QMutexLocker lock(&m_mutex);
    return m_pushes;
}

} // namespace platform
