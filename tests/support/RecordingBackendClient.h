/*
 * A backend client double with four recording overrides and matching getters, all guarded by one
 * mutex.
 */
#pragma once

#include "platform/services/BackendClient.h"

#include <QList>
#include <QMutex>

namespace platform {

// Test double: remembers what it was given (calls may come from a background thread).
class RecordingBackendClient : public BackendClient {
public:
    void setApplicationId(const QString &appId, const QString &clientKey) override;
    void trackAppOpened(const QVariantMap &launchOptions) override;
    void saveInstallationDeviceToken(const QByteArray &token) override;
    void handlePush(const QVariantMap &payload) override;

    QString appId() const;
    QString clientKey() const;
    QList<QVariantMap> appOpenings() const;
    QList<QByteArray> savedTokens() const;
    QList<QVariantMap> pushes() const;

private:
    // Mutable so that the const getters can lock it.
    mutable QMutex m_mutex;
    QString m_appId;
    QString m_clientKey;
    // One entry per call, duplicates kept.
    QList<QVariantMap> m_appOpenings;
    QList<QByteArray> m_savedTokens;
    QList<QVariantMap> m_pushes;
};

} // namespace platform
