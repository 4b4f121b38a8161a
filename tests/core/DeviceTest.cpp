/*
 * Checks Device's metrics against screen bounds and system version: bounds of 568 mean is_iphone5,
 * and versions 7.0 and 8.1.2 keep the full height while older or empty versions lose 20. The
 * content height is 44 less, so 568 gives 524.
 */
#include "core/common/Device.h"
#include "support/FixedDeviceProfile.h"

#include <gtest/gtest.h>

TEST(Device, MetricsFollowScreenAndVersion)
{
    struct Case { int bounds; QString version; bool is5; int height; int content; };
    const Case cases[] = {
        {568, "7.0", true, 568, 524},
        {568, "8.1.2", true, 568, 524},
        {568, "6.1", true, 548, 504},
        {480, "7.0", false, 480, 436},
        {480, "6.1.3", false, 460, 416},
        {480, "", false, 460, 416},
    };
    for (const Case &c : cases) {
        platform::DeviceProfile::install(std::make_unique<platform::FixedDeviceProfile>(c.bounds, c.version));
        const Device device;
        EXPECT_EQ(device.is_iphone5(), c.is5) << c.bounds << " " << c.version.toStdString();
        EXPECT_EQ(device.screen_height(), c.height) << c.bounds << " " << c.version.toStdString();
        EXPECT_EQ(device.content_view_height(), c.content);
    }
    // A null profile is installed last so later tests do not inherit the fixed one.
    platform::DeviceProfile::install(nullptr);
}
