/*
 * Checks what LocalBackendClient writes to disk: the installation record as JSON at
 * installationPath(), and one JSON line per app opening at appOpensPath(). Each test starts from
 * the fixture's fresh documents folder. Clients live inside a scope and are destroyed before any
 * file is read, so their background saves have finished by then. The record must hold a random
 * installation id, the app id and the last device token, but never the client key itself.
 */
#include "support/FreshDocumentsTest.h"

#include "platform/services/LocalBackendClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

using platform::LocalBackendClient;

namespace {

class BackendClientFiles : public FreshDocumentsTest {
protected:
    // Parses the whole record. Text that is not JSON gives an empty object, so a missing field
    // reads as an empty string and its UUID as null.
    QJsonObject installation() const
    {
        return QJsonDocument::fromJson(readAll(LocalBackendClient::installationPath())).object();
    }
};

} // namespace

TEST_F(BackendClientFiles, InstallationKeepsTokenAndAppIdButNeverTheClientKey)
{
    {
        LocalBackendClient client;
        client.setApplicationId("app-123", "client-key-secret");
        client.saveInstallationDeviceToken(QByteArray::fromHex("00ff10ab"));
        client.saveInstallationDeviceToken(QByteArray::fromHex("cafe0001"));
    } // waits for the background saves

    const QByteArray raw = readAll(LocalBackendClient::installationPath());
    // The raw bytes are searched rather than the parsed record, so the key is caught under any
    // field name or inside any value.
    EXPECT_FALSE(raw.contains("client-key-secret"));
    const QJsonObject record = installation();
    EXPECT_FALSE(QUuid::fromString(record["installationId"].toString()).isNull());
    EXPECT_EQ(record["appId"].toString(), "app-123");
    EXPECT_EQ(record["deviceToken"].toString(), "cafe0001"); // the later save wins
    // Only a non-empty clientKeyId is required here; the key itself must not appear anywhere in
    // the file.
    EXPECT_FALSE(record["clientKeyId"].toString().isEmpty());
}

TEST_F(BackendClientFiles, AppOpeningsAreLoggedUnderOneStableInstallation)
{
    for (int launch = 0; launch < 2; ++launch) {
        LocalBackendClient client;
        client.setApplicationId("app-123", "key");
        client.trackAppOpened({{"launch", launch}});
    }
    // trimmed() drops the final newline, so the split gives exactly one entry per opening: two
    // launches give two lines.
    const QList<QByteArray> lines = readAll(LocalBackendClient::appOpensPath()).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    // Both lines carry the id stored in the record, so the second client reused the saved
    // installation rather than making a new one.
    EXPECT_EQ(first["installationId"].toString(), installation()["installationId"].toString());
    EXPECT_EQ(second["installationId"], first["installationId"]);
    EXPECT_EQ(second["appId"].toString(), "app-123");
    EXPECT_EQ(second["launchOptions"].toObject()["launch"].toInt(), 1);
}

TEST_F(BackendClientFiles, UnreadableRecordStartsANewInstallation)
{
    // A broken record is put in place before any client exists, so the client meets it on its
    // first read.
    ASSERT_TRUE(platform::Files::writeAtomically(LocalBackendClient::installationPath(), "{not json"));
    {
        LocalBackendClient client;
        client.setApplicationId("app", "key");
    }
    EXPECT_FALSE(QUuid::fromString(installation()["installationId"].toString()).isNull());
    EXPECT_EQ(installation()["appId"].toString(), "app");
}
