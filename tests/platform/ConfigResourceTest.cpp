/*
 * Loads the release configuration from the Qt resource :/config_release.json and checks the
 * entries other code reads: the application's identity, the API endpoint, the features block, the
 * service keys and the settings. The fixture parses the resource anew for each test and stops the
 * test at its first assertion if the resource is missing, is not valid JSON, or is not an object.
 * section() yields an empty object for an absent or non-object entry, so the checks that follow
 * fail plainly instead of crashing.
 */
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The shipped configuration must carry every entry start-up and the API client read.
class ConfigResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(QStringLiteral(":/config_release.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        ASSERT_TRUE(doc.isObject());
        root = doc.object();
    }
    QJsonObject section(const char *name) const { return root.value(QLatin1String(name)).toObject(); }
    QJsonObject root;
};

TEST_F(ConfigResourceTest, ApplicationAndEndpointForTheDemoServer)
{
    const QJsonObject app = section("application");
    EXPECT_EQ(app.value("id").toString().toStdString(), "com.lumenfold.quorvane");
    EXPECT_EQ(app.value("customer_name").toString().toStdString(), "QZ");
    EXPECT_FALSE(app.value("name").toString().isEmpty());
    EXPECT_TRUE(app.value("app_store_build").isBool());

    const QJsonObject endpoints = section("endpoints");
    // The endpoint is a loopback address and secure is false, which matches the plain-HTTP demo
    // server the test is named for.
    EXPECT_EQ(endpoints.value("mobile_api").toString().toStdString(), "127.0.0.1:8765");
    // Checked as a boolean first, because toBool on a missing value also gives false and would
    // hide the absence.
    ASSERT_TRUE(endpoints.value("secure").isBool());
    EXPECT_FALSE(endpoints.value("secure").toBool());
    EXPECT_TRUE(root.value("features").isObject());
}

TEST_F(ConfigResourceTest, ServiceKeysAndSettings)
{
    const QJsonObject keys = section("keys");
    // Each key must be present as a non-empty string. A missing key gives an undefined value and
    // fails both checks, and the message names the key.
    for (const char *name : {"crash_reporter", "analytics_write_key", "backend_app_id",
             "backend_client_key", "beta_log"}) {
        EXPECT_TRUE(keys.value(QLatin1String(name)).isString()) << name;
        EXPECT_FALSE(keys.value(QLatin1String(name)).toString().isEmpty()) << name;
    }
    const QJsonObject settings = section("settings");
    // The type is checked first because toInt on a non-number gives 0, which would fail the next
    // check without saying why.
    ASSERT_TRUE(settings.value("analytics_flush_at").isDouble());
    EXPECT_GT(settings.value("analytics_flush_at").toInt(), 0);
    // The device identifier's key: 30 letters and digits, never to change between versions.
    const QString deviceKey = settings.value("device_id_key").toString();
    // The ^ and $ anchors make the length exactly 30, so a longer key that starts with a valid run
    // still fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{30}$")).match(deviceKey).hasMatch())
        << deviceKey.toStdString();
}

} // namespace
