/*
 * Checks swipe recognizers on a plain widget. The fixture puts one left and one right recognizer
 * on a 320x480 surface and appends the direction of each swiped signal to `seen`, so every check
 * compares that list with what a drag should give. The first test drives touches through the
 * support Touch helper over a table of drags and two two-leg drags. The second shows the widget,
 * sends mouse events through QTest, and then checks that a child button still takes its click.
 */
#include "platform/ui/Button.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "support/Touch.h"
#include "support/Wait.h"

#include <QTest>
#include <QWindow>
#include <QWidget>
#include <gtest/gtest.h>

using platform::SwipeGestureRecognizer;

namespace {

class SwipeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface.resize(320, 480);
        for (auto direction : {SwipeGestureRecognizer::Direction::Left, SwipeGestureRecognizer::Direction::Right}) {
            auto *recognizer = new SwipeGestureRecognizer(&surface, direction);
            // The recognizer is the connection's context, so this lambda, which captures the
            // fixture, goes away together with the recognizer.
            QObject::connect(recognizer, &SwipeGestureRecognizer::swiped, recognizer,
                             [this](SwipeGestureRecognizer *r) {
                                 // The lambda reads the direction from the recognizer it is given,
                                 // so one lambda serves both recognizers.
                                 seen << (r->direction() == SwipeGestureRecognizer::Direction::Left ? "left" : "right");
                             });
        }
    }

    QWidget surface;
    QStringList seen;
};

TEST_F(SwipeTest, DragsAreSwipesOnlyFarEnoughAndMostlyAlongTheirDirection)
{
    struct Case {
        QPoint from, to;
        const char *expected;
    };
    // Traced cases: 200,100 to 120,110 goes 80 left and 10 down, giving "left"; 29 points left
    // gives nothing; 60 left with 40 down is not mostly sideways; a straight 200-point drag down
    // gives nothing.
    for (const Case &c : {Case{{200, 100}, {120, 110}, "left"}, Case{{100, 100}, {180, 90}, "right"},
                          Case{{200, 100}, {171, 100}, ""}, Case{{200, 100}, {140, 140}, ""},
                          Case{{100, 100}, {100, 300}, ""}, Case{{200, 100}, {60, 100}, "left"}}) {
        // `seen` collects across touches, so each case starts it empty.
        seen.clear();
        Touch finger(&surface, c.from);
        finger.dragTo(c.to);
        finger.lift();
        // Joining with commas makes a drag that fires twice, or fires both ways, show up as
        // "left,left" or "left,right" against a single expected word.
        EXPECT_EQ(seen.join(','), QString::fromLatin1(c.expected)) << c.from.x() << "->" << c.to.x() << "," << c.to.y();
    }

    seen.clear();
    // The drag goes 100 left and then 200 right, past its start, and must still give only the
    // first swipe.
    Touch back(&surface, {200, 100});
    back.dragTo({100, 100});
    back.dragTo({300, 100});
    back.lift();
    EXPECT_EQ(seen, QStringList{"left"}) << "one swipe a touch";

    seen.clear();
    Touch wrongWayFirst(&surface, {100, 100});
    wrongWayFirst.dragTo({100, 160});
    wrongWayFirst.dragTo({250, 160});
    wrongWayFirst.lift();
    EXPECT_TRUE(seen.isEmpty()) << "a touch that went down first is no swipe";
}

TEST_F(SwipeTest, ShownWindowDeliversTheDragAndButtonsStillWork)
{
    auto *button = new platform::Button(QRect(10, 10, 50, 50), &surface);
    int clicks = 0;
    QObject::connect(button, &platform::Button::clicked, [&] { ++clicks; });
    surface.show();
    // Mouse events only reach the widget once its window exists and is exposed, so the test waits
    // for both first.
    ASSERT_TRUE(testsupport::waitFor([&] { return surface.windowHandle() && surface.windowHandle()->isExposed(); }));

    // The press, nine moves in steps of 10 and the release make a drag of 100 points left that
    // drifts 2 points down.
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(250, 200));
    for (int x = 240; x >= 150; x -= 10)
        QTest::mouseMove(&surface, QPoint(x, 202));
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(150, 202));
    EXPECT_EQ(seen, QStringList{"left"});

    // The button at (10,10,50,50) lies away from the drag's path. Its click counts once and adds
    // nothing to `seen`.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seen, QStringList{"left"});
}

} // namespace
