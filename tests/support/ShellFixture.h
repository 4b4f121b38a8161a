#pragma once

#include "app/QVAppDelegate.h"
#include "core/common/Device.h"
#include "platform/foundation/Dispatch.h"
#include "support/FixedDeviceProfile.h"
#include "platform/foundation/Keychain.h"
#include "support/MemoryKeychain.h"
#include "support/MemoryUserDefaults.h"
#include "platform/foundation/UserDefaults.h"
#include "support/VirtualTime.h"
#include "platform/services/AnalyticsRouter.h"
#include "platform/services/BackendClient.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/PushRegistration.h"
#include "support/RecordingAnalyticsRouter.h"
#include "support/RecordingBackendClient.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingPushRegistration.h"
#include "support/RecordingScreenDimming.h"
#include "platform/services/ScreenDimming.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "support/FakeNetworkStatusSource.h"
#include "support/Wait.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace shelltest {

using testsupport::flushDeletes;
using testsupport::runPostedEvents;
using testsupport::waitFor;

// The outside world of the application shell replaced by doubles: keychain and user defaults in
// memory, a fixed device, recording services, a fake network, animations that end at once.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Fonts::registerAll();
        keychain = installDouble<platform::Keychain, platform::MemoryKeychain>();
        defaults = installDouble<platform::UserDefaults, platform::MemoryUserDefaults>();
        useScreen(568);
        analytics = installDouble<platform::AnalyticsRouter, platform::RecordingAnalyticsRouter>();
        crash = installDouble<platform::CrashReporter, platform::RecordingCrashReporter>();
        backend = installDouble<platform::BackendClient, platform::RecordingBackendClient>();
        push = installDouble<platform::PushRegistration, platform::RecordingPushRegistration>();
        dimming = installDouble<platform::ScreenDimming, platform::RecordingScreenDimming>();
        network = testsupport::FakeNetworkStatusSource::installNew();

        platform::Animator::shared().setInstant(true);
    }

    void TearDown() override
    {
        delegate.reset();
        platform::Dispatch::waitForBackground();
        flushDeletes();
        time.reset();
        platform::Animator::shared().setInstant(false);
        platform::NetworkStatusSource::install(nullptr);
        platform::ScreenDimming::install(nullptr);
        platform::PushRegistration::install(nullptr);
        platform::BackendClient::install(nullptr);
        platform::CrashReporter::install(nullptr);
        platform::AnalyticsRouter::install(nullptr);
        platform::DeviceProfile::install(nullptr);
        QVAppDelegate::resetDevice();
        platform::UserDefaults::install(nullptr);
        platform::Keychain::install(nullptr);
    }

    // Installs a new `Double` as the shared `Service` and answers it (the service owns it).
    template <class Service, class Double> static Double *installDouble()
    {
        auto installed = std::make_unique<Double>();
        Double *raw = installed.get();
        Service::install(std::move(installed));
        return raw;
    }

    // `height`: the main screen's bounds (480 or 568).
    void useScreen(int height, const QString &systemVersion = QStringLiteral("7.0"))
    {
        platform::DeviceProfile::install(std::make_unique<platform::FixedDeviceProfile>(height, systemVersion));
        QVAppDelegate::resetDevice();
    }

    // Not the first launch of this installation.
    void launchedBefore() { defaults->setBool(QStringLiteral("HasLaunchedOnce"), true); }
    void storeToken(const QString &token) { keychain->setString(QStringLiteral("token"), token); }

    // Makes the delegate and launches it; `turn` lets the window show its first frame and runs
    // the turn of the loop after it (initializeApp). With virtual time (the default) the test
    // moves time on by hand; with real time the next turn comes from the event loop.
    QVAppDelegate *launch(const QString &apiHost = {}, bool turn = true)
    {
        if (!time && virtualTime)
            time = std::make_unique<platform::VirtualTime>();
        delegate = std::make_unique<QVAppDelegate>();
        delegate->setApiHostOverride(apiHost);
        EXPECT_TRUE(delegate->didFinishLaunchingWithOptions({{QStringLiteral("source"), QStringLiteral("test")}}));
        if (turn)
            showFirstFrameAndInitialize();
        return delegate.get();
    }

    // Waits for the window's first frame, then runs the turn that follows it (initializeApp).
    void showFirstFrameAndInitialize()
    {
        platform::Window *window = delegate->window();
        EXPECT_TRUE(testsupport::waitFor([window] { return window->hasShownFirstFrame(); }));
        EXPECT_TRUE(testsupport::runPostedEvents());
        if (time)
            time->advance(0);
        else
            EXPECT_TRUE(testsupport::runPostedEvents());
    }

    // A frame in the window's coordinates.
    static QRect frameInWindow(const QWidget *view)
    {
        return QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size());
    }

    platform::MemoryKeychain *keychain = nullptr;
    platform::MemoryUserDefaults *defaults = nullptr;
    platform::RecordingAnalyticsRouter *analytics = nullptr;
    platform::RecordingCrashReporter *crash = nullptr;
    platform::RecordingBackendClient *backend = nullptr;
    platform::RecordingPushRegistration *push = nullptr;
    platform::RecordingScreenDimming *dimming = nullptr;
    testsupport::FakeNetworkStatusSource *network = nullptr;
    bool virtualTime = true;
    std::unique_ptr<platform::VirtualTime> time;
    std::unique_ptr<QVAppDelegate> delegate;
};

} // namespace shelltest
