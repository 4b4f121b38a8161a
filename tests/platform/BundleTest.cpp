/*
 * Checks two platform pieces. Bundle finds named resources among the compiled-in Qt resources,
 * paths beginning ":/", unless an override folder holds a file of the same name. DeviceProfile
 * takes the screen height and system version from environment variables, falls back to defaults,
 * or uses a fixed profile a test installs. Both keep process-wide state, the override folder and
 * the installed profile, so each test puts it back before it ends.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "support/FixedDeviceProfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(Bundle, FindsCompiledInResourcesAndTheOverrideFolderFirst)
{
    EXPECT_EQ(Bundle::configResourceName("release"), "config_release");
    EXPECT_EQ(Bundle::pathForResource(Bundle::configResourceName("release"), "json"), ":/config_release.json");
    EXPECT_TRUE(Bundle::readResource("config_release", "json").has_value());
    // An unknown name gives an empty path and std::nullopt rather than an error.
    EXPECT_EQ(Bundle::pathForResource("config_missing", "json"), "");
    EXPECT_EQ(Bundle::readResource("config_missing", "json"), std::nullopt);
    // A name that climbs out with ".." is refused, even though the file it points at exists.
    EXPECT_EQ(Bundle::pathForResource("../config_release", "json"), "");

    QTemporaryDir dir;
    QFile own(dir.filePath("config_release.json"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(R"({"test": true})");
    own.close();
    // The override folder is process-wide state. It is cleared again at the end with an empty
    // path, so later tests see only compiled-in resources.
    Bundle::setOverrideDirectory(dir.path());
    EXPECT_EQ(Bundle::pathForResource("config_release", "json"), dir.filePath("config_release.json"));
    EXPECT_EQ(Bundle::readResource("config_release", "json"), QByteArray(R"({"test": true})"));
    // Not in the override folder: the compiled-in one still answers.
    EXPECT_EQ(Bundle::pathForResource("fonts/OSP-DIN", "ttf"), ":/fonts/OSP-DIN.ttf");
    Bundle::setOverrideDirectory({});
    EXPECT_EQ(Bundle::pathForResource("config_release", "json"), ":/config_release.json");
}

TEST(Bundle, VersionAndBuildNumberComeFromTheBuild)
{
    // QV_VERSION and QV_BUILD_NUMBER come from the build definitions and are compared directly.
    EXPECT_EQ(Bundle::version(), QV_VERSION);
    EXPECT_EQ(Bundle::buildNumber(), QV_BUILD_NUMBER);
    EXPECT_FALSE(Bundle::version().isEmpty());
}

TEST(DeviceProfile, EnvironmentChoosesTheScreenAndVersion)
{
    // A null entry leaves the variable unset. The last case gives an unaccepted height and a
    // version that is not a number, so both fall back to 568 and "7.0".
    struct Case { const char *height; const char *version; int expectedHeight; QString expectedVersion; };
    const Case cases[] = {
        {nullptr, nullptr, 568, "7.0"},
        {"480", "6.1", 480, "6.1"},
        {"460", "7.1", 460, "7.1"},
        {"548", nullptr, 548, "7.0"},
        {"500", "seven", 568, "7.0"}, // not a phone of ours, not a number: defaults
    };
    for (const Case &c : cases) {
        // Both variables are set or cleared before each profile is made, so no case inherits a
        // value from the one before.
        c.height ? qputenv("QV_SCREEN_HEIGHT", c.height) : qunsetenv("QV_SCREEN_HEIGHT");
        c.version ? qputenv("QV_SYSTEM_VERSION", c.version) : qunsetenv("QV_SYSTEM_VERSION");
        DeviceProfile profile;
        EXPECT_EQ(profile.screenHeight(), c.expectedHeight) << (c.height ? c.height : "unset");
        EXPECT_EQ(profile.systemVersion(), c.expectedVersion);
    }
    // The variables are cleared so later tests and the default profile below see no override.
    qunsetenv("QV_SCREEN_HEIGHT");
    qunsetenv("QV_SYSTEM_VERSION");
    DeviceProfile profile;
    EXPECT_FALSE(profile.deviceName().isEmpty());
    EXPECT_TRUE(profile.deviceModel().endsWith(" desktop"));
    EXPECT_GT(profile.scale(), 0.0);
}

TEST(DeviceProfile, TestsInstallAFixedProfile)
{
    // install is process-wide. Installing nullptr at the end brings back the default profile,
    // whose height is 568.
    DeviceProfile::install(std::make_unique<FixedDeviceProfile>(480, "6.1"));
    EXPECT_EQ(DeviceProfile::shared().screenHeight(), 480);
    EXPECT_EQ(DeviceProfile::shared().systemVersion(), "6.1");
    EXPECT_EQ(DeviceProfile::shared().deviceModel(), "Linux desktop");
    DeviceProfile::install(nullptr);
    EXPECT_EQ(DeviceProfile::shared().screenHeight(), 568);
}
