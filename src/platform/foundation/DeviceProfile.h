#pragma once

#include <QString>
#include <memory>

namespace platform {

// What the application asks of the device it runs on. This class is the real profile: by
// default a 4-inch phone (568 points high) on operating-system version "7.0", which the
// environment variables QV_SCREEN_HEIGHT (460, 480, 548 or 568) and QV_SYSTEM_VERSION change.
// Tests install a FixedDeviceProfile.
class DeviceProfile {
public:
    DeviceProfile();
    virtual ~DeviceProfile() = default;

    static DeviceProfile &shared();
    // Replaces the shared instance; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<DeviceProfile> profile);

    // The main screen's height in points.
    virtual int screenHeight() const;
    virtual QString systemVersion() const;
    // Device pixels per point.
    virtual double scale() const;
    virtual QString deviceName() const;
    virtual QString deviceModel() const;

    static bool isKnownScreenHeight(int height);

protected:
    DeviceProfile(int screenHeight, QString systemVersion);

private:
    int m_screenHeight;
    QString m_systemVersion;
};

} // namespace platform
