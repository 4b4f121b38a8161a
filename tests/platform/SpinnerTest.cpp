#include "platform/ui/Animator.h"
#include "platform/ui/Spinner.h"

#include <QTest>
#include <gtest/gtest.h>

using platform::Animator;
using platform::Spinner;

TEST(Spinner, TurnsOnlyWhileAnimatingAndShowsMeanwhile)
{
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return Animator::rotationOf(spinner) > 0; }, 2000));

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE(Animator::shared().isRotating(spinner));
    EXPECT_EQ(Animator::rotationOf(spinner), 0); // upright again

    // Kept on screen when asked, also once stopped.
    spinner->setHidesWhenStopped(false);
    EXPECT_TRUE(spinner->isVisible());
    spinner->startAnimating();
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isVisible());

    // Destroyed while turning: the animator lets go of it.
    spinner->startAnimating();
    delete spinner;
    QTest::qWait(50);
}

TEST(Spinner, ImageSpinnerTakesTheImageSize)
{
    QPixmap image(30, 18);
    image.fill(Qt::red);
    Spinner spinner;
    spinner.setImage(image);
    EXPECT_EQ(spinner.size(), QSize(30, 18));
}
