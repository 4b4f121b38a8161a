/*
 * Checks the user defaults store. A settings-file store keeps values across instances of the same
 * file. install swaps the shared instance for a memory double, and install(nullptr) brings back
 * the settings-file store. A default-constructed store writes inside the documents directory.
 */
#include "platform/foundation/Files.h"
#include "support/MemoryUserDefaults.h"
#include "platform/foundation/SettingsUserDefaults.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(UserDefaults, SettingsKeepValuesAcrossInstances)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("defaults.ini");
    {
        SettingsUserDefaults defaults(file);
        EXPECT_FALSE(defaults.boolForKey("HasLaunchedOnce"));
        // A missing key reads as false and as an invalid value.
        EXPECT_FALSE(defaults.valueForKey("HasLaunchedOnce").isValid());
        defaults.setBool("HasLaunchedOnce", true);
        defaults.setBool("shouldNotifyUserOfNetworkChanges", false);
        defaults.setValue("downloadStart", 3);
        defaults.setValue("gone", "soon");
        defaults.removeValueForKey("gone");
        // Writes go to the file by synchronize, before this instance ends, so the reopened one can
        // read them.
        defaults.synchronize();
    }
    SettingsUserDefaults reopened(file);
    EXPECT_TRUE(reopened.boolForKey("HasLaunchedOnce"));
    EXPECT_FALSE(reopened.boolForKey("shouldNotifyUserOfNetworkChanges"));
    // A stored false is a valid value, unlike a missing key, which reads as false too.
    EXPECT_TRUE(reopened.valueForKey("shouldNotifyUserOfNetworkChanges").isValid());
    EXPECT_EQ(reopened.valueForKey("downloadStart").toInt(), 3);
    // The removed key reads as missing after reopening.
    EXPECT_FALSE(reopened.valueForKey("gone").isValid());
}

TEST(UserDefaults, SharedIsReplacedByAnInstalledDoubleAndRestored)
{
    auto memory = std::make_unique<MemoryUserDefaults>(QVariantMap{{"HasLaunchedOnce", true}});
    MemoryUserDefaults *raw = memory.get();
    UserDefaults::install(std::move(memory));
    EXPECT_EQ(&UserDefaults::shared(), raw);
    EXPECT_TRUE(UserDefaults::shared().boolForKey("HasLaunchedOnce"));
    UserDefaults::shared().synchronize();
    EXPECT_EQ(raw->synchronizeCount(), 1);
    UserDefaults::install(nullptr);
    // After install(nullptr), the shared instance is a settings-file store again.
    EXPECT_NE(dynamic_cast<SettingsUserDefaults *>(&UserDefaults::shared()), nullptr);
}

TEST(UserDefaults, RealDefaultsOfATestStayInItsPrivateFolder)
{
    SettingsUserDefaults defaults;
    defaults.setBool("HasLaunchedOnce", true);
    defaults.synchronize();
    QSettings settings;
    // QSettings with no arguments must resolve to a file inside the documents directory.
    EXPECT_TRUE(settings.fileName().startsWith(Files::documentsDirectory())) << settings.fileName().toStdString();
    // The key is removed afterwards, so a later run starts without it.
    defaults.removeValueForKey("HasLaunchedOnce");
    defaults.synchronize();
}
