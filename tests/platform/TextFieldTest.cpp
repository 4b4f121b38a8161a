/*
 * Checks the text field's ten-point inset and its delegate-style callbacks. A table of bounds
 * checks the static rect functions. A fixture built on uitest::UiTest then places a field at
 * (50,10,240,40) in the support window and makes that window active, so the field can take focus.
 * Tests drive keys through QTest and compare the field's text, cursor position and the order in
 * which the callbacks ran.
 */
#include "support/UiTestSupport.h"

#include "platform/ui/TextField.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

using platform::TextField;

namespace {

TEST(TextFieldInset, TextAndEditingRectsStartTenPointsIn)
{
    struct Case {
        QRect bounds;
        QRect expected;
    };
    // For bounds at x 50, 235 wide, the result is x 60, 225 wide. A field only 10 wide keeps x 10
    // with a width of 0, never a negative width.
    const Case cases[] = {
        {QRect(0, 0, 240, 40), QRect(10, 0, 230, 40)},
        {QRect(50, 10, 235, 40), QRect(60, 10, 225, 40)},
        {QRect(0, 0, 10, 40), QRect(10, 0, 0, 40)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextField::textRectForBounds(c.bounds), c.expected);
        EXPECT_EQ(TextField::editingRectForBounds(c.bounds), c.expected);
    }
}

class TextFieldTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        field = new TextField(QRect(50, 10, 240, 40), window.get());
        field->show();
        // Making the window active lets focus land in the field, and it also hands the field focus
        // at once.
        QApplication::setActiveWindow(window.get());
    }
    TextField *field = nullptr;
};

TEST_F(TextFieldTest, DrawsTheCursorAtTheInsetAlsoWhileEditing)
{
    EXPECT_EQ(field->textRect(), QRect(10, 0, 230, 40));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    // The cursor rectangle is in the field's coordinates, so its centre sits at the 10-point
    // inset, give or take 2.
    EXPECT_NEAR(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), 10, 2);
}

TEST_F(TextFieldTest, RefusedChangesLeaveTheTextAsItWas)
{
    struct Seen {
        int location, length;
        QString replacement;
    };
    QList<Seen> seen;
    // Each typed or deleted change is offered with its range and replacement, and any replacement
    // holding a space is refused.
    field->shouldChangeCharacters = [&](TextField::Range range, const QString &replacement) {
        seen.append({range.location, range.length, replacement});
        return !replacement.contains(' ');
    };
    field->setFocus();
    QTest::keyClicks(field, "ab c");
    EXPECT_EQ(field->text(), "abc");
    // Four keystrokes were asked about. The third is the space at location 2, refused, so the text
    // stays "abc".
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[2].location, 2);
    EXPECT_EQ(seen[2].replacement, " ");

    seen.clear();
    // With the cursor after 'a', Backspace asks to replace the range (0, 1) with nothing.
    field->setCursorPosition(1);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "bc");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].location, 0);
    EXPECT_EQ(seen[0].length, 1);
    EXPECT_EQ(seen[0].replacement, "");

    seen.clear();
    // Text set in code goes straight in without asking the callback.
    field->setText("with space");
    EXPECT_EQ(field->text(), "with space") << "programmatic text is not asked about";
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(TextFieldTest, BeginReturnAndEndCallbacks)
{
    QStringList calls;
    bool allowBegin = false;
    field->shouldBeginEditing = [&] {
        calls << "shouldBegin";
        return allowBegin;
    };
    field->didBeginEditing = [&] { calls << "didBegin"; };
    field->shouldReturn = [&] {
        calls << "shouldReturn";
        // shouldReturn clears the focus itself, which ends editing and brings the didEnd call.
        field->clearFocus();
        return true;
    };
    field->didEndEditing = [&] { calls << "didEnd"; };
    field->clearFocus(); // the active window gave it the focus before the callbacks were set
    calls.clear();

    // With allowBegin false, the focus only asks shouldBegin, and editing does not start.
    field->setFocus();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(calls, QStringList({"shouldBegin"}));

    allowBegin = true;
    calls.clear();
    field->setFocus();
    EXPECT_TRUE(field->isEditing());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(calls, QStringList({"shouldBegin", "didBegin", "shouldReturn", "didEnd"}));
}

TEST_F(TextFieldTest, SecureEntryHidesTheText)
{
    field->setSecureTextEntry(true);
    field->setPlaceholderText("Password");
    field->setText("secret");
    EXPECT_TRUE(field->isSecureTextEntry());
    // The shown text is the style's password character six times, one per letter of "secret"; the
    // placeholder does not appear because there is text.
    EXPECT_EQ(field->displayText(), QString(6, QChar(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter))));
}

} // namespace
