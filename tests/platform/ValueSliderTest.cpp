/*
 * Checks a slider that shows its formatted value in a popover while dragged. The fixture puts the
 * slider in a 320x568 window with a range of 0 to 200 and a formatter that gives minutes and
 * seconds. Tests drag it with Touch in window coordinates and count valueChanged and touchUpInside
 * with signal spies.
 */
#include "platform/ui/ValueSlider.h"

#include "support/Touch.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using platform::ValueSlider;

namespace {

class ValueSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(320, 568);
        slider = new ValueSlider(window.get());
        slider->setMinimumValue(0);
        slider->setMaximumValue(200);
        // The formatter gives minutes and seconds: 100 reads "01:40" and 0 reads "00:00".
        slider->setValueFormatter([](float v) { return QString::asprintf("%02d:%02d", int(v) / 60, int(v) % 60); });
        window->show();
    }
    std::unique_ptr<QWidget> window;
    ValueSlider *slider = nullptr;
};

} // namespace

TEST_F(ValueSliderTest, DraggingTheThumbShowsThePopoverAndReportsValues)
{
    slider->setGeometry(60, 300, 224, 34); // 200 points of travel for a 24-point thumb
    QSignalSpy changed(slider, &ValueSlider::valueChanged);
    QSignalSpy released(slider, &ValueSlider::touchUpInside);

    // The thumb at the minimum is centred at 60 + 12 = 72 across and 300 + 17 = 317 down.
    Touch finger(window.get(), {72, 317}); // on the thumb at the minimum
    ASSERT_NE(slider->popover(), nullptr);
    EXPECT_EQ(slider->valueText(), "00:00");
    // 100 of the 200 points of travel give 100, one unit per point.
    finger.dragTo({172, 317});
    EXPECT_NEAR(slider->value(), 100, 0.6);
    EXPECT_EQ(slider->valueText(), "01:40");
    EXPECT_GT(changed.count(), 1);
    EXPECT_NEAR(changed.last().first().toFloat(), 100, 0.6);
    // The popover stands over the thumb (whose top is at 305).
    const QRect pop = slider->popover()->geometry();
    EXPECT_LT(pop.bottom(), 305);
    EXPECT_NEAR(pop.center().x(), 172, 2);

    // Dragging past the end clamps the value at the maximum.
    finger.dragTo({400, 317}); // past the end
    EXPECT_FLOAT_EQ(slider->value(), 200);
    finger.dragTo({320, 317}); // lifted just past the end still counts as inside
    finger.lift();
    EXPECT_EQ(slider->popover(), nullptr);
    EXPECT_EQ(released.count(), 1);
}

TEST_F(ValueSliderTest, ReleaseFarAwayIsNoTouchUpInsideAndSetValueIsQuiet)
{
    slider->setGeometry(60, 300, 224, 34);
    QSignalSpy changed(slider, &ValueSlider::valueChanged);
    QSignalSpy released(slider, &ValueSlider::touchUpInside);
    Touch finger(window.get(), {72, 317});
    // Lifting far below the slider gives no touchUpInside.
    finger.dragTo({120, 500});
    finger.lift();
    EXPECT_EQ(released.count(), 0);

    const int before = int(changed.count());
    // setValue clamps -5 to 0 and 1e9 to 200, and none of these calls emits valueChanged.
    slider->setValue(150);
    slider->setValue(-5);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    slider->setValue(1e9f);
    EXPECT_FLOAT_EQ(slider->value(), 200);
    EXPECT_EQ(changed.count(), before);
}

TEST_F(ValueSliderTest, QuarterTurnedRunsDownwardsWithThePopoverOnTheRight)
{
    slider->setQuarterTurn(true);
    slider->setGeometry(100, 100, 34, 224);
    // Turned a quarter, the 224-high slider runs downward. Its thumb at the minimum is centred at
    // 117, 112, so a 50-point drag down gives 50.
    Touch finger(window.get(), {117, 112}); // the thumb, at the top
    finger.dragTo({117, 162});
    EXPECT_NEAR(slider->value(), 50, 0.6);
    ASSERT_NE(slider->popover(), nullptr);
    EXPECT_GE(slider->popover()->geometry().left(), 129); // right of the thumb
    EXPECT_NEAR(slider->popover()->geometry().center().y(), 162, 2);
    finger.lift();
}
