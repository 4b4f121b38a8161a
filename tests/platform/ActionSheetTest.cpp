/*
 * Drives ActionSheet through its own calls and through simulated mouse and key input, on a parent
 * widget standing in for the screen. Each test shows a sheet in that screen and answers it by
 * index, by clicking a button or by pressing Escape. It then checks the titles, the index order,
 * that a sheet is answered only once, and the static list of visible sheets. The fixture's
 * teardown destroys the screen, runs pending deferred deletes and then requires that no sheet is
 * still visible.
 */
#include "platform/ui/ActionSheet.h"
#include "support/Wait.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using platform::ActionSheet;
using testsupport::flushDeletes;

namespace {

class ActionSheetTest : public ::testing::Test {
protected:
    // The screen is shown before any sheet is, because ReadAndAnsweredByIndex expects a shown
    // sheet to be visible and to take exactly the screen's rect as its geometry.
    void SetUp() override
    {
        screen = std::make_unique<QWidget>();
        screen->resize(320, 568);
        screen->show();
    }
    // The screen goes first so that a sheet still parented to it goes with it. flushDeletes then
    // runs the deferred deletions of answered sheets, and only after both steps can the visible
    // list be required empty.
    void TearDown() override
    {
        screen.reset();
        flushDeletes();
        EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
    }
    // Builds a sheet with a cancel title and one other title, so index 0 is Cancel and index 1 is
    // the removal. The receiver's context is the screen, and it appends answers in arrival order
    // to a list the caller owns.
    ActionSheet *classMenu(QList<int> *answers)
    {
        auto *sheet = new ActionSheet("Class Menu", "Cancel", QString(), {"Remove class from mobile"});
        QObject::connect(sheet, &ActionSheet::clickedButtonAtIndex, screen.get(), [answers](int index) {
            // The sheet has gone before its answer is handled.
            EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
            answers->append(index);
        });
        sheet->showInView(screen.get());
        return sheet;
    }
    std::unique_ptr<QWidget> screen;
};

} // namespace

TEST_F(ActionSheetTest, ReadAndAnsweredByIndex)
{
    QList<int> answers;
    // QPointer is used because an answered sheet is deleted later, not at once. The pointer turns
    // null after flushDeletes, and the last check depends on that.
    QPointer<ActionSheet> sheet = classMenu(&answers);
    ASSERT_EQ(ActionSheet::visibleSheets(), QList<ActionSheet *>{sheet.data()});
    EXPECT_EQ(sheet->title(), "Class Menu");
    EXPECT_EQ(sheet->buttonTitles(), (QStringList{"Cancel", "Remove class from mobile"}));
    EXPECT_EQ(sheet->cancelButtonIndex(), 0);
    EXPECT_EQ(sheet->destructiveButtonIndex(), -1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->geometry(), screen->rect()); // lies over the whole screen

    sheet->clickButton(1);
    sheet->clickButton(0); // answered once only
    EXPECT_EQ(answers, QList<int>{1});
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(ActionSheetTest, TappedButtonsAndEscapeAnswer)
{
    QList<int> answers;
    ActionSheet *sheet = classMenu(&answers);
    QPushButton *remove = nullptr;
    for (QPushButton *button : sheet->findChildren<QPushButton *>())
        if (button->text() == "Remove class from mobile")
            remove = button;
    ASSERT_NE(remove, nullptr);
    // A real mouse click on the removal button must answer with 1, exactly as clickButton(1)
    // would.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(answers, QList<int>{1});

    // A fresh sheet is needed because the first one was answered and is waiting for its deferred
    // delete. Escape answers with the cancel index 0, which is appended after the earlier 1.
    sheet = classMenu(&answers);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(answers, (QList<int>{1, 0}));
}

TEST_F(ActionSheetTest, IndicesCancelThenDestructiveThenOthers)
{
    // With both a cancel and a destructive title, the index order is cancel 0, destructive 1, then
    // the other titles in the order given. This differs from the order on screen, which is checked
    // below.
    auto *sheet = new ActionSheet("Photo", "Cancel", "Delete", {"Share", "Save"});
    EXPECT_EQ(sheet->buttonTitles(), (QStringList{"Cancel", "Delete", "Share", "Save"}));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 1);
    // Shown top to bottom: the destructive button first, the cancel button last.
    sheet->showInView(screen.get());
    QList<QPushButton *> buttons = sheet->findChildren<QPushButton *>();
    // Sorting the buttons by y gives their top-to-bottom order.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) { return a->y() < b->y(); });
    QStringList shown;
    for (QPushButton *button : buttons)
        shown << button->text();
    EXPECT_EQ(shown, (QStringList{"Delete", "Share", "Save", "Cancel"}));
    // Answering with index 3 (Save) closes the sheet, so TearDown finds none open.
    sheet->clickButton(3);
}

TEST_F(ActionSheetTest, ReceiverMayShowAnotherSheetAndClosingTheScreenDropsIt)
{
    QList<int> answers;
    ActionSheet *first = classMenu(&answers);
    QList<int> ignored;
    // This second receiver opens another sheet while the first sheet is being answered. Qt calls
    // receivers in connection order, so classMenu's own receiver has already checked that no sheet
    // was visible.
    QObject::connect(first, &ActionSheet::clickedButtonAtIndex, screen.get(), [&] { classMenu(&ignored); });
    first->clickButton(0);
    // Exactly one sheet is visible, and it is the new one, not the answered first one.
    ASSERT_EQ(ActionSheet::visibleSheets().size(), 1);
    EXPECT_NE(ActionSheet::visibleSheets().first(), first);
    EXPECT_EQ(answers, QList<int>{0});

    screen.reset(); // the window goes, and the unanswered sheet with it
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
    // The dropped sheet never answers, so the list for the second sheet stays empty.
    EXPECT_TRUE(ignored.isEmpty());
}
