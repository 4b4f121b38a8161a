/*
 * Builds the device profile from the environment variables, falling back to defaults when they are
 * unset or invalid. A set but invalid value is logged. shared() and install() swap the instance
 * through a ServiceSlot. Scale, name and model are read from Qt on every call, not stored.
 */
#include "platform/foundation/DeviceProfile.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ServiceSlot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace platform {

namespace {

constexpr int kDefaultHeight = 568;
const char *const kDefaultVersion = "7.0";

ServiceSlot<DeviceProfile> &slot()
{
    return ServiceSlot<DeviceProfile>::of<DeviceProfile>();
}

int heightFromEnvironment()
{
    // An unset or empty variable falls back silently; only a set but bad value is logged.
    if (qEnvironmentVariableIsEmpty("QV_SCREEN_HEIGHT"))
        return kDefaultHeight;
    bool ok = false;
    const int height = qEnvironmentVariableIntValue("QV_SCREEN_HEIGHT", &ok);
    // "600" parses but is rejected as an unknown height; "abc" fails the parse.
    if (!ok || !DeviceProfile::isKnownScreenHeight(height)) {
        QV_LOG("QV_SCREEN_HEIGHT must be 460, 480, 548 or 568; using %d", kDefaultHeight);
        return kDefaultHeight;
    }
    return height;
}

QString versionFromEnvironment()
{
    const QString version = qEnvironmentVariable("QV_SYSTEM_VERSION").trimmed();
    bool ok = false;
    if (!version.isEmpty() && (version.toDouble(&ok), ok))
        return version;
    if (!version.isEmpty())
        QV_LOG("QV_SYSTEM_VERSION is not a version number; using %s", kDefaultVersion);
    return QString::fromLatin1(kDefaultVersion);
}

} // namespace

// The environment is read again every time a default profile is constructed.
DeviceProfile::DeviceProfile() : DeviceProfile(heightFromEnvironment(), versionFromEnvironment()) {}

DeviceProfile::DeviceProfile(int screenHeight, QString systemVersion)
    : m_screenHeight(screenHeight), m_systemVersion(std::move(systemVersion))
{
}

DeviceProfile &DeviceProfile::shared()
{
    return slot().get();
}

void DeviceProfile::install(std::unique_ptr<DeviceProfile> profile)
{
    slot().install(std::move(profile));
}

bool DeviceProfile::isKnownScreenHeight(int height)
{
    return height == 460 || height == 480 || height == 548 || height == 568;
}

int DeviceProfile::screenHeight() const
{
    return m_screenHeight;
}

QString DeviceProfile::systemVersion() const
{
    return m_systemVersion;
}

double DeviceProfile::scale() const
{
    // Without a QGuiApplication (a core-only application) no screen is queried, and the scale
    // falls back to 1.0.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 1.0;
}

QString DeviceProfile::deviceName() const
{
    return QSysInfo::machineHostName();
}

QString DeviceProfile::deviceModel() const
{
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return QStringLiteral("%1 desktop").arg(kernel);
}

} // namespace platform
