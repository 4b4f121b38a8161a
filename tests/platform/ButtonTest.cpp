/*
 * Exercises the platform Button widget with simulated mouse presses and releases. The fixture
 * builds one titled, coloured button inside the window the base fixture provides. Each test then
 * drives the mouse and reads back the button's signals, its alpha, the image it currently shows,
 * or its tag. The press always lands inside the button; what varies is where the release lands,
 * which state images are set, and whether selected or disabled is on.
 */
#include "support/UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/ViewHelpers.h"

#include <QSignalSpy>
#include <QTest>

using platform::Button;

namespace {

class ButtonTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The rectangle is 290 wide and 42 high, so in the button's own coordinates x runs from 0
        // to 289 and y from 0 to 41; the release points below are chosen against those bounds.
        button = new Button(QRect(15, 315, 290, 42), window.get());
        button->setTitle("Sign In");
        button->setBackgroundColor(QColor(212, 99, 58));
        button->show();
    }
    // The fixture never deletes this pointer itself; it is left to the window it was created
    // under.
    Button *button = nullptr;
};

TEST_F(ButtonTest, DimsWhileHeldAndActsOnlyOnAReleaseInside)
{
    struct Case {
        const char *name;
        QPoint release;
        int clicks;
    };
    // Every case uses the same press at (100, 20) and changes only the release point. x = 291 is
    // beyond the last column, 289, so a release just past the width must count as outside.
    const Case cases[] = {
        {"inside", QPoint(100, 20), 1},
        {"outside", QPoint(100, 200), 0},
        {"just past the edge", QPoint(291, 20), 0},
    };
    for (const Case &c : cases) {
        // The spies are created anew on each pass, so both counts start at zero for every case
        // instead of adding up across cases.
        QSignalSpy pressed(button, &Button::pressed);
        QSignalSpy clicked(button, &Button::clicked);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(100, 20));
        EXPECT_EQ(pressed.count(), 1) << c.name;
        // While the button is held its alpha is expected at 0.7, and after any release it is back
        // at 1.0, whether or not a click was emitted.
        EXPECT_DOUBLE_EQ(button->alpha(), 0.7) << c.name;
        QTest::mouseRelease(button, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(clicked.count(), c.clicks) << c.name;
        EXPECT_DOUBLE_EQ(button->alpha(), 1.0) << c.name;
    }
}

TEST_F(ButtonTest, ShowsTheHighlightedImageWhileHeldAndTheSelectedOneWhenSelected)
{
    QImage normal(2, 2, QImage::Format_ARGB32);
    normal.fill(Qt::red);
    QImage highlighted(2, 2, QImage::Format_ARGB32);
    highlighted.fill(Qt::blue);
    button->setImage(normal);
    button->setImage(highlighted, Button::State::Highlighted);
    EXPECT_EQ(button->currentImage(), normal);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button->currentImage(), highlighted);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    // With no selected image set, selecting the button is expected to fall back to the highlighted
    // image.
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), highlighted) << "without a selected image the highlighted one shows";

    button->setSelected(false);
    // Selection is cleared first, so the disabled fallback is checked on its own and not through
    // the selected fallback.
    button->setEnabled(false);
    EXPECT_EQ(button->currentImage(), normal) << "without a disabled image the normal one shows";
    QImage disabled(2, 2, QImage::Format_ARGB32);
    disabled.fill(Qt::gray);
    button->setImage(disabled, Button::State::Disabled);
    EXPECT_EQ(button->currentImage(), disabled);
    button->setEnabled(true);
    EXPECT_EQ(button->currentImage(), normal);
}

TEST_F(ButtonTest, ScreensWithTheirOwnPressedLookTurnTheDimmingOff)
{
    button->setDimsWhenPressed(false);
    // The screen draws its own pressed look by dropping the background alpha to 178 of 255, which
    // is about 0.70, when pressed is emitted.
    QObject::connect(button, &Button::pressed, button, [this] { button->setBackgroundColor(QColor(212, 99, 58, 178)); });
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    // y = 300 is far below the 42-pixel height, so the release is outside. Nothing restores the
    // colour, so the colour set on press is still there afterwards.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 300));
    EXPECT_NEAR(button->backgroundColor().alphaF(), 0.7, 0.01) << "a release outside leaves the pressed look";
}

TEST_F(ButtonTest, CarriesATag)
{
    platform::setViewTag(button, 100);
    EXPECT_EQ(platform::viewTag(button), 100);
    // Looking up the tag from the window finds the button, so a tag set on a child can be found
    // from its parent.
    EXPECT_EQ(window->viewWithTag(100), button);
}

} // namespace
