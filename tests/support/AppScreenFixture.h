#pragma once

// A fixture for the application's screens: a device of a chosen size and system version, the
// keychain, user defaults and analytics router replaced by doubles, a fresh store, instant
// animations, an application delegate and a shown window whose page tree a test fills.
#include "core/api/ObjectMapper.h"
#include "core/app/QVAppDelegate.h"
#include "core/store/CoreDataManager.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FixedDeviceProfile.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/MemoryKeychain.h"
#include "platform/foundation/MemoryUserDefaults.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsRouter.h"
#include "platform/services/RecordingAnalyticsRouter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class AppScreenFixture {
public:
    void setUpScreens(int screenHeight = 568, const QString &systemVersion = QStringLiteral("7.0"))
    {
        platform::Fonts::registerAll();
        platform::DeviceProfile::install(std::make_unique<platform::FixedDeviceProfile>(screenHeight, systemVersion));
        QVAppDelegate::resetDevice();
        platform::Animator::shared().setInstant(true);
        auto keychainDouble = std::make_unique<platform::MemoryKeychain>();
        keychain = keychainDouble.get();
        platform::Keychain::install(std::move(keychainDouble));
        auto defaultsDouble = std::make_unique<platform::MemoryUserDefaults>();
        defaults = defaultsDouble.get();
        platform::UserDefaults::install(std::move(defaultsDouble));
        auto router = std::make_unique<platform::RecordingAnalyticsRouter>();
        analytics = router.get();
        platform::AnalyticsRouter::install(std::move(router));
        CoreDataManager::install(std::make_unique<CoreDataManager>(storeDir.filePath(QStringLiteral("Quorvane.sqlite"))));
        platform::AlertView::resetRecord();

        delegate = std::make_unique<QVAppDelegate>();
        window = std::make_unique<platform::Window>(screenHeight);
        window->makeKeyAndVisible();
    }

    void tearDownScreens()
    {
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismiss(false);
        window.reset();
        flush();
        delegate.reset();
        flush();
        CoreDataManager::install(nullptr);
        platform::AnalyticsRouter::install(nullptr);
        platform::UserDefaults::install(nullptr);
        platform::Keychain::install(nullptr);
        platform::DeviceProfile::install(nullptr);
        QVAppDelegate::resetDevice();
        platform::Animator::install(nullptr);
    }

    // `root` becomes the bottom of the delegate's page tree, shown in the window.
    platform::NavigationController *showPageTree(platform::ViewController *root)
    {
        auto *navigation = new platform::NavigationController(root);
        delegate->setNavigationControllerWelcome(navigation);
        window->setRootViewController(navigation);
        flush();
        return navigation;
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

    static void flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QTemporaryDir storeDir;
    platform::MemoryKeychain *keychain = nullptr;
    platform::MemoryUserDefaults *defaults = nullptr;
    platform::RecordingAnalyticsRouter *analytics = nullptr;
    std::unique_ptr<QVAppDelegate> delegate;
    std::unique_ptr<platform::Window> window;
};

} // namespace testsupport
