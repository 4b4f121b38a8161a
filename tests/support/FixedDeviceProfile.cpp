#include "support/FixedDeviceProfile.h"

namespace platform {

FixedDeviceProfile::FixedDeviceProfile(int screenHeight, QString systemVersion, QString deviceName,
                                       QString deviceModel, double scale)
    : DeviceProfile(screenHeight, std::move(systemVersion)),
      m_deviceName(std::move(deviceName)),
      m_deviceModel(std::move(deviceModel)),
      m_scale(scale)
{
}

} // namespace platform
