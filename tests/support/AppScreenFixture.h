#pragma once

// A fixture for the application's screens: the shell's doubles (keychain, user defaults,
// analytics, device, network, virtual time, instant animations), a fresh store, and an
// application launched signed out against the sample server's member API.
#include "support/ShellFixture.h"
#include "core/api/ObjectMapper.h"
#include "core/store/CoreDataManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "SampleServer.h"

#include <QTemporaryDir>

namespace testsupport {

class AppScreenFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(api.start());
        CoreDataManager::install(std::make_unique<CoreDataManager>(storeDir.filePath(QStringLiteral("Quorvane.sqlite"))));
        platform::AlertView::resetRecord();
    }

    void TearDown() override
    {
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismiss(false);
        ShellFixture::TearDown();
        CoreDataManager::install(nullptr);
    }

    void useDevice(int screenHeight, const QString &systemVersion)
    {
        platform::DeviceProfile::install(std::make_unique<platform::FixedDeviceProfile>(screenHeight, systemVersion));
        QVAppDelegate::resetDevice();
    }

    // Launches the application without a session: the welcome page tree is up.
    QVAppDelegate *launchSignedOut()
    {
        launchedBefore();
        return launch(api.apiHost());
    }

    // Stores a releases answer as the server would send it.
    void storeReleases(const QByteArray &json)
    {
        ASSERT_TRUE(ObjectMapper(CoreDataManager::sharedInstance()).mapReleases(json).success) << json.constData();
    }

    QStringList analyticsNames() const
    {
        QStringList names;
        for (const auto &call : analytics->calls())
            names << call.name;
        return names;
    }

    QStringList alertsShown() const
    {
        QStringList shown;
        for (const platform::AlertRecord &record : platform::AlertView::shownSinceReset())
            shown << record.title + QLatin1Char('|') + record.message + QLatin1Char('|') + record.buttons.join(QLatin1Char(','));
        return shown;
    }

    QTemporaryDir storeDir;
    sample::SampleServer api; // the member API
};

} // namespace testsupport
