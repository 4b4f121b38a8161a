/*
 * Tests the loading overlay on a child widget that fills the test window. While shown, the overlay
 * covers the view, spins and swallows taps. Two shows leave two separate overlays. The
 * quarter-turned form draws a box taller than it is wide on the window. Under virtual animation
 * time, the spinner makes one turn every three seconds.
 */
#include "support/UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/LoaderOverlay.h"
#include "support/VirtualAnimationTime.h"

#include <QSignalSpy>
#include <cmath>
#include <QTest>

using platform::LoaderOverlay;

namespace {

class LoaderOverlayTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Most tests put their overlays on this child widget, which covers the whole window.
        screen = new QWidget(window.get());
        screen->setGeometry(window->rect());
        screen->show();
    }
    // Builds, labels, parents and shows one overlay with animation. Each call adds a new overlay
    // rather than reusing one.
    LoaderOverlay *showOn(QWidget *view, const QString &text)
    {
        auto *overlay = new LoaderOverlay(view);
        overlay->setText(text);
        overlay->setParent(view);
        overlay->show(true);
        return overlay;
    }
    QWidget *screen = nullptr;
};

TEST_F(LoaderOverlayTest, CoversTheViewTurnsAndTakesTheTouches)
{
    auto *button = new platform::Button(QRect(10, 110, 300, 40), screen);
    button->show();
    QSignalSpy clicked(button, &platform::Button::clicked);
    auto *overlay = showOn(screen, "Loading..");

    EXPECT_EQ(overlay->geometry(), screen->rect());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->text(), "Loading..");
    EXPECT_TRUE(platform::Animator::shared().isRotating(overlay));
    // The tap at 100,130 lies inside the button's 10,110 300 by 40 rectangle. A count of zero
    // shows that the overlay took the tap; after hiding, the same tap clicks the button.
    uitest::tapAt(screen, QPoint(100, 130));
    EXPECT_EQ(clicked.count(), 0);

    overlay->hide(true);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(platform::Animator::shared().isRotating(overlay));
    uitest::tapAt(screen, QPoint(100, 130));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(LoaderOverlayTest, TwoShowsLeaveTwoOverlaysAndOneHideTakesOnlyTheNewest)
{
    auto *first = showOn(screen, "Loading..");
    auto *second = showOn(screen, "Loading..");
    EXPECT_EQ(screen->findChildren<LoaderOverlay *>().size(), 2);
    second->hide(true);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    second->show(false);
    EXPECT_TRUE(second->isVisible()) << "a hidden overlay can show again";
}

TEST_F(LoaderOverlayTest, LiesAQuarterTurnOnTheWindow)
{
    auto *overlay = new LoaderOverlay(screen);
    overlay->setText("Loading..");
    overlay->setQuarterTurn(true);
    // Although the overlay was built on the screen widget, adding it to the window makes the
    // window its parent.
    window->addSubview(overlay);
    overlay->show(false);
    EXPECT_EQ(overlay->parentWidget(), window.get());
    EXPECT_TRUE(overlay->isQuarterTurned());

    // The box is drawn turned: the picture is taller than wide where it is wider than tall unturned.
    const QImage turned = overlay->grab().toImage();
    overlay->setQuarterTurn(false);
    const QImage plain = overlay->grab().toImage();
    // Bounding box of every pixel with a gray value below 80, which is where the overlay draws its
    // dark box.
    auto darkBounds = [](const QImage &image) {
        QRect bounds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 80)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    };
    const QRect turnedBox = darkBounds(turned);
    const QRect plainBox = darkBounds(plain);
    EXPECT_GT(plainBox.width(), plainBox.height());
    EXPECT_GT(turnedBox.height(), turnedBox.width());
    // Turning the overlay keeps the box's vertical centre within two pixels.
    EXPECT_NEAR(turnedBox.center().y(), plainBox.center().y(), 2);
}

TEST_F(LoaderOverlayTest, SpinnerMakesOneTurnEveryThreeSeconds)
{
    platform::Animator::install(nullptr);
    testsupport::VirtualAnimationTime time;
    auto *overlay = showOn(screen, "Loading..");
    EXPECT_EQ(LoaderOverlay::kTurnMs, 3000);
    time.advance(100);
    const qreal start = overlay->spinnerAngle();
    const auto turnedSinceStart = [&] { return std::fmod(overlay->spinnerAngle() - start + 360.0, 360.0); };
    // The start angle is taken after a 100 ms settle. 150 ms is 150/3000 of a turn, 18 degrees,
    // and 1500 ms in all is half a turn, 180 degrees. Adding 360 before fmod keeps a wrapped
    // difference positive.
    time.advance(150);
    EXPECT_NEAR(turnedSinceStart(), 18.0, 0.01) << "a twentieth of a turn";
    time.advance(1350);
    EXPECT_NEAR(turnedSinceStart(), 180.0, 0.01);
}

} // namespace
