#pragma once

#include "platform/services/BackendClient.h"

#include <QMutex>
#include <QThreadPool>

namespace platform {

// Nothing leaves the machine: the current installation is kept in "Backend/installation.json"
// under the data folder (installation id, application id, a fingerprint of the client key, the
// device token in hex) and every app opening is appended to "Backend/app-opens.jsonl". The
// record is held in memory and written in the background; the destructor waits for the writes.
class LocalBackendClient : public BackendClient {
public:
    LocalBackendClient();
    // Waits for saves still running in the background.
    ~LocalBackendClient() override;

    void setApplicationId(const QString &appId, const QString &clientKey) override;
    void trackAppOpened(const QVariantMap &launchOptions) override;
    void saveInstallationDeviceToken(const QByteArray &token) override;
    void handlePush(const QVariantMap &payload) override;

    static QString installationPath();
    static QString appOpensPath();

private:
    struct Installation {
        QString installationId;
        QString appId;
        QString clientKeyId;
        QString deviceToken;
    };
    Installation &installationLocked();
    // Queues a write of the record as it is now.
    void saveLocked();

    QMutex m_mutex;
    bool m_loaded = false;
    Installation m_installation;
    QThreadPool m_background; // one thread, so saves land in the order they were asked
};

} // namespace platform
