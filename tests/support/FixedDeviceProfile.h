#pragma once

#include "platform/foundation/DeviceProfile.h"

namespace platform {

// Test double: a device of the given screen height and system version, with a fixed name,
// model and scale.
class FixedDeviceProfile : public DeviceProfile {
public:
    FixedDeviceProfile(int screenHeight, QString systemVersion, QString deviceName = QStringLiteral("test-device"),
                       QString deviceModel = QStringLiteral("Linux desktop"), double scale = 2.0);

    double scale() const override { return m_scale; }
    QString deviceName() const override { return m_deviceName; }
    QString deviceModel() const override { return m_deviceModel; }

private:
    QString m_deviceName;
    QString m_deviceModel;
    double m_scale;
};

} // namespace platform
