/*
 * Tests for UtilityClass's loader overlay and its security-detail text. The fixture makes
 * animations instant, and after each test it hides any loader and flushes deferred deletes. The
 * loader tests check three things: a second ShowLoader leaves one showing overlay that fills the
 * screen's view, HideLoader can be called twice, and a screen whose content is quarter-turned gets
 * a turned overlay on the window instead. The security test installs a recording device identifier
 * and checks which domain and configured key it was asked with.
 */
#include "core/services/SVConfigService.h"
#include "core/common/UtilityClass.h"
#include "support/RecordingDeviceIdentifier.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LoaderOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Wait.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::flushDeletes;

namespace {

class TurnedScreen : public platform::ViewController {
public:
    // Returning true sends ShowLoader down its turned, window-level path.
    bool showsContentQuarterTurned() const override { return true; }
};

QList<platform::LoaderOverlay *> overlaysIn(QWidget *widget)
{
    // Only overlays still showing count, so one that was hidden but not yet deleted is left out.
    QList<platform::LoaderOverlay *> visible;
    for (platform::LoaderOverlay *overlay : widget->findChildren<platform::LoaderOverlay *>()) {
        if (overlay->isShowing())
            visible.append(overlay);
    }
    return visible;
}

class UtilityClassTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Animator::shared().setInstant(true); }
    void TearDown() override
    {
        // Hiding here keeps a loader left up by a failed test out of the next test.
        UtilityClass::HideLoader();
        flushDeletes();
    }
    platform::Window window;
};

} // namespace

TEST_F(UtilityClassTest, ShowingAgainReplacesTheHeldOverlay)
{
    platform::ViewController screen;
    window.setRootViewController(&screen);

    UtilityClass::ShowLoader("Loading..", &screen);
    UtilityClass::ShowLoader("Loading..", &screen);
    // Lets the deferred deletion of the replaced overlay run before counting.
    flushDeletes();

    // Only one overlay is ever up, so one hide frees the screen.
    const QList<platform::LoaderOverlay *> shown = overlaysIn(screen.view());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), UtilityClass::activityIndicatorView());
    EXPECT_EQ(shown.first()->text(), "Loading..");
    EXPECT_EQ(shown.first()->geometry(), screen.view()->rect());

    UtilityClass::HideLoader();
    EXPECT_TRUE(overlaysIn(screen.view()).isEmpty());
    UtilityClass::HideLoader();  // nothing to hide: harmless
    // The screen is a local and is destroyed before the fixture's window, so it is detached first.
    window.setRootViewController(nullptr);
}

TEST_F(UtilityClassTest, TurnedScreensGetTheOverlayTurnedOnTheWindow)
{
    TurnedScreen screen;
    window.setRootViewController(&screen);
    UtilityClass::ShowLoader("Loading..", &screen);
    platform::LoaderOverlay *overlay = UtilityClass::activityIndicatorView();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), &window);
    EXPECT_TRUE(overlay->isQuarterTurned());
    EXPECT_TRUE(overlaysIn(screen.view()).isEmpty());
    window.setRootViewController(nullptr);
}

TEST(UtilityClassSecurity, DeviceIdentifierTextUsesTheDomainAndTheConfiguredKey)
{
    auto identifiers = std::make_unique<platform::RecordingDeviceIdentifier>();
    // The pointer is taken before the move so the recorded requests can still be read.
    platform::RecordingDeviceIdentifier *recorder = identifiers.get();
    platform::DeviceIdentifier::install(std::move(identifiers));
    SVConfigService::shared().loadConfigData(R"({"settings": {"device_id_key": "K3y0fThirtyLettersAndDigits123"}})");

    const QStringList details = UtilityClass::getSecurityDetails();
    ASSERT_EQ(details.size(), 1);
    EXPECT_TRUE(details.first().startsWith("1:"));
    EXPECT_EQ(details, UtilityClass::getSecurityDetails()) << "the same text for every call";
    ASSERT_FALSE(recorder->requests().isEmpty());
    EXPECT_EQ(recorder->requests().first().first, "com.lumenfold.quorvane");
    EXPECT_EQ(recorder->requests().first().second, "K3y0fThirtyLettersAndDigits123");
    // Uninstalling keeps the recorder away from later tests.
    platform::DeviceIdentifier::install(nullptr);
}
