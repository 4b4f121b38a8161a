/*
 * Checks that a Spinner is shown and turned by the shared Animator only while animating, unless
 * told to stay shown when stopped, that a destroyed spinner leaves the others turning, and that an
 * image sets its size. VirtualAnimationTime lets the test move the animation clock by hand.
 */
#include "platform/ui/Animator.h"
#include "platform/ui/Spinner.h"
#include "support/VirtualAnimationTime.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::Animator;
using platform::Spinner;

TEST(Spinner, TurnsOnlyWhileAnimatingAndShowsMeanwhile)
{
    testsupport::VirtualAnimationTime time;
    QWidget host;
    host.resize(100, 100);
    auto *spinner = new Spinner(&host);
    spinner->setPeriodMs(400);
    host.show();
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE(spinner->isAnimating());

    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(Animator::shared().isRotating(spinner));
    time.advance(100);
    EXPECT_GT(Animator::rotationOf(spinner), 0.0);

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE(Animator::shared().isRotating(spinner));
    EXPECT_EQ(Animator::rotationOf(spinner), 0); // upright again

    // Kept on screen when asked, also once stopped.
    spinner->setHidesWhenStopped(false);
    // Turning hides-when-stopped off shows the stopped spinner at once.
    EXPECT_TRUE(spinner->isVisible());
    spinner->startAnimating();
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isVisible());

    // Destroyed while turning: the animator lets go of it, and the next frames touch only the
    // spinners that live.
    auto *witness = new Spinner(&host);
    witness->setPeriodMs(400);
    witness->startAnimating();
    spinner->startAnimating();
    time.advance(10);
    const qreal before = Animator::rotationOf(witness);
    delete spinner;
    time.advance(100);
    // With a 400 ms period, 100 ms is a quarter turn, 90 degrees; adding 360 before fmod folds a
    // wrap past 360 back into range, so the check holds wherever the witness stood.
    EXPECT_NEAR(std::fmod(Animator::rotationOf(witness) - before + 360.0, 360.0), 90.0, 0.01);
}

TEST(Spinner, ImageSpinnerTakesTheImageSize)
{
    QPixmap image(30, 18);
    image.fill(Qt::red);
    Spinner spinner;
    spinner.setImage(image);
    EXPECT_EQ(spinner.size(), QSize(30, 18));
}
