#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace platform {

// The backend service client: push installations and app-open tracking.
class BackendClient {
public:
    virtual ~BackendClient() = default;

    virtual void setApplicationId(const QString &appId, const QString &clientKey) = 0;
    virtual void trackAppOpened(const QVariantMap &launchOptions) = 0;
    // Gives the current installation its push device token and saves it in the background.
    virtual void saveInstallationDeviceToken(const QByteArray &token) = 0;
    virtual void handlePush(const QVariantMap &payload) = 0;

    static BackendClient &shared();
    static void install(std::unique_ptr<BackendClient> client);
};

} // namespace platform
