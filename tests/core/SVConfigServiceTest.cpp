/*
 * Loads JSON configuration through loadConfigData into a model and reads it back by key. The
 * checks cover keys for services, settings kept with their parsed types, and the API endpoint
 * built from the host, with https only when the secure flag is true. A damaged document makes the
 * load answer false and leaves any model already loaded in place. Configuration can also be found
 * in the bundle's directory by build name. The preview film address is chosen from the settings,
 * with a fallback and a rewrite for a replaced API host.
 */
#include "core/services/SVConfigService.h"
#include "platform/foundation/Bundle.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills every section the model reads, so one load can be checked field by field and reused as the
// good state in the damage test.
const QByteArray kFullConfig = R"({
  "application": {"id": "com.lumenfold.quorvane", "name": "Quorvane", "customer_name": "QZ", "app_store_build": true},
  "keys": {"crash_reporter": "crash-key", "analytics_write_key": "write-key"},
  "endpoints": {"mobile_api": "members.example.test/api/v2", "secure": true},
  "settings": {"analytics_flush_at": 25, "label": "twenty-five"},
  "features": {"video": false}
})";

} // namespace

TEST(SVConfigService, LoadsEveryPropertyFromItsKeyPath)
{
    SVConfigService service;
    ASSERT_TRUE(service.loadConfigData(kFullConfig));
    const SVConfigModel &model = *service.model();
    EXPECT_EQ(model.applicationId, "com.lumenfold.quorvane");
    EXPECT_EQ(model.applicationName, "Quorvane");
    EXPECT_EQ(model.customerName, "QZ");
    EXPECT_TRUE(model.appStoreBuild);
    EXPECT_EQ(model.apiHost, "members.example.test/api/v2");
    EXPECT_TRUE(model.shouldUseSSL);
    EXPECT_EQ(model.features.value("video"), QVariant(false));

    EXPECT_EQ(service.keyForService("crash_reporter"), "crash-key");
    // A key that is not in the "keys" object comes back as a null string, not an empty one.
    EXPECT_TRUE(service.keyForService("unknown").isNull());
    // Settings come back as parsed: a number stays a number, a string a string.
    const int numberType = service.settingForKey("analytics_flush_at").typeId();
    // Either integer type is accepted because a JSON number may be read as a whole number or as a
    // double.
    EXPECT_TRUE(numberType == QMetaType::LongLong || numberType == QMetaType::Double);
    EXPECT_EQ(service.settingForKey("analytics_flush_at").toUInt(), 25u);
    EXPECT_EQ(service.settingForKey("label").typeId(), QMetaType::QString);
    EXPECT_FALSE(service.settingForKey("missing").isValid());
}

TEST(SVConfigService, EndpointSchemeFollowsSecureFlag)
{
    struct Case { QByteArray json; QString endpoint; };
    // With no "secure" entry the scheme is http, as in the third case.
    const Case cases[] = {
        {R"({"endpoints": {"mobile_api": "host.test/prefix", "secure": true}})", "https://host.test/prefix"},
        {R"({"endpoints": {"mobile_api": "host.test/prefix", "secure": false}})", "http://host.test/prefix"},
        {R"({"endpoints": {"mobile_api": "127.0.0.1:8765"}})", "http://127.0.0.1:8765"},
    };
    for (const Case &c : cases) {
        SVConfigService service;
        ASSERT_TRUE(service.loadConfigData(c.json)) << c.json.constData();
        EXPECT_EQ(service.apiEndpoint(), c.endpoint);
    }
}

TEST(SVConfigService, DamagedConfigurationLeavesModelAsItWas)
{
    const QByteArray damaged[] = {
        "",
        R"({"application": {"id": "x")",                       // truncated
        "[1, 2, 3]",                                           // not an object
        R"({"application": {"id": 42}})",                      // wrong type
        R"({"keys": {"crash_reporter": 7}})",                  // key that is not text
        R"({"endpoints": {"secure": "yes"}})",                 // flag that is text
        R"({"settings": [1, 2]})",                             // dictionary that is a list
        R"({"endpoints": "host"})",                            // object that is text
    };
    for (const QByteArray &bytes : damaged) {
        SVConfigService fresh;
        EXPECT_FALSE(fresh.loadConfigData(bytes)) << bytes.constData();
        EXPECT_FALSE(fresh.model().has_value());
        EXPECT_TRUE(fresh.keyForService("crash_reporter").isNull());
        EXPECT_FALSE(fresh.settingForKey("analytics_flush_at").isValid());
        EXPECT_EQ(fresh.apiEndpoint(), "http://");

        SVConfigService loaded;
        ASSERT_TRUE(loaded.loadConfigData(kFullConfig));
        // The second load fails on the same bytes, but the model from kFullConfig must still
        // answer, so a failed parse never replaces what was loaded.
        EXPECT_FALSE(loaded.loadConfigData(bytes));
        EXPECT_EQ(loaded.keyForService("crash_reporter"), "crash-key") << "a bad reload replaced the model";
    }
}

TEST(SVConfigService, NullAndMissingEntriesStayEmpty)
{
    SVConfigService service;
    // Null values are accepted: the id stays empty, appStoreBuild stays false and a null "keys"
    // object yields no keys.
    ASSERT_TRUE(service.loadConfigData(R"({"application": {"id": null}, "keys": null})"));
    EXPECT_TRUE(service.model()->applicationId.isEmpty());
    EXPECT_FALSE(service.model()->appStoreBuild);
    EXPECT_TRUE(service.keyForService("anything").isNull());
}

TEST(SVConfigService, LoadsTheBuildsResourceFromTheBundle)
{
    QTemporaryDir dir;
    // The file name joins "config_" and the build name, so loadConfigForBuild("staging") finds it.
    QFile file(dir.filePath("config_staging.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kFullConfig);
    file.close();
    platform::Bundle::setOverrideDirectory(dir.path());

    SVConfigService service;
    service.loadConfigForBuild("staging");
    EXPECT_EQ(service.apiEndpoint(), "https://members.example.test/api/v2");

    SVConfigService missing;
    // A build with no file leaves the service without a model rather than failing loudly.
    missing.loadConfigForBuild("no-such-build");
    EXPECT_FALSE(missing.model().has_value());
    // The override is cleared so that later tests read the real bundle directory.
    platform::Bundle::setOverrideDirectory(QString());
}

// The preview film: the configured plain HTTP address, the sample server's film otherwise; a film
// under the configured API host follows a replaced host (the demo's --api-host).
TEST(SVConfigService, PreviewFilmAddress)
{
    struct Case {
        QByteArray settings;
        QString apiOverride;
        QString film;
    };
    const QString fallback = SVConfigService::defaultPreviewFilmUrl();
    const Case cases[] = {
        {R"({})", {}, fallback},
        {R"({"preview_film_url": "http://cdn.example.test/v1/Quorvane/Quorvane-Group-Training.mp4"})", {},
         "http://cdn.example.test/v1/Quorvane/Quorvane-Group-Training.mp4"},
        {R"({"preview_film_url": "http://cdn.example.test/v1/Quorvane/Quorvane-Group-Training.mp4"})",
         "127.0.0.1:9000", "http://cdn.example.test/v1/Quorvane/Quorvane-Group-Training.mp4"},
        {R"({"preview_film_url": "http://127.0.0.1:8765/media/cdn/Quorvane/Quorvane-Group-Training.mp4"})",
         "127.0.0.1:9000/api", "http://127.0.0.1:9000/api/media/cdn/Quorvane/Quorvane-Group-Training.mp4"},
        {R"({"preview_film_url": "file:///etc/passwd"})", {}, fallback},
        {R"({"preview_film_url": 12})", {}, fallback},
    };
    for (const Case &c : cases) {
        SVConfigService service;
        ASSERT_TRUE(service.loadConfigData(R"({"endpoints": {"mobile_api": "127.0.0.1:8765", "secure": false}, "settings": )" +
                                           c.settings + "}"));
        // An empty override, as in most cases, leaves the configured host in use.
        service.setApiHostOverride(c.apiOverride);
        EXPECT_EQ(service.previewFilmUrl(), QUrl(c.film)) << c.settings.constData() << " " << c.apiOverride.toStdString();
    }
}
