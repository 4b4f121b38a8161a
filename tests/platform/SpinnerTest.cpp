#include "platform/ui/Spinner.h"

#include <QTest>
#include <gtest/gtest.h>

using platform::Spinner;

TEST(Spinner, OneTurnPerPeriodClockwise)
{
    struct Case { qint64 elapsed; int period; qreal degrees; };
    const Case cases[] = {
        {0, 3000, 0}, {750, 3000, 90}, {1500, 3000, 180}, {3000, 3000, 0}, {4500, 3000, 180}, {250, 1000, 90},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Spinner::angleAt(c.elapsed, c.period), c.degrees) << c.elapsed << "/" << c.period;
}

TEST(Spinner, ShowsWhileAnimatingAndTurns)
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
    const qreal first = spinner->angle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner->angle() != first; }, 2000));

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(spinner->angle(), 0);

    // Kept on screen when asked, upright while stopped.
    spinner->setHidesWhenStopped(false);
    EXPECT_TRUE(spinner->isVisible());
    spinner->startAnimating();
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isVisible());
}

TEST(Spinner, ImageSpinnerTakesTheImageSize)
{
    QPixmap image(30, 18);
    image.fill(Qt::red);
    Spinner spinner;
    spinner.setImage(image);
    EXPECT_EQ(spinner.size(), QSize(30, 18));
}
