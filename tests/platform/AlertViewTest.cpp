/*
 * Checks AlertView against the window that UiTest provides. Alerts are shown without blocking,
 * read through their title, message and button titles, and answered by index or by a tap. Each
 * shown alert is also kept in a record that tests can read. SetUp clears that record after the
 * base setup, so shownSinceReset counts only this test's alerts. An answer runs the button's
 * action and emits clickedButtonAtIndex once. It also removes the alert from the visible list at
 * once, and the alert is deleted later, when flushDeletes runs the pending deletions.
 */
#include "support/UiTestSupport.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using platform::AlertView;

namespace {

class AlertViewTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        AlertView::resetRecord();
    }
};

TEST_F(AlertViewTest, TestsReadAndAnswerAnAlertWithoutBlocking)
{
    QStringList actions;
    auto *alert = new AlertView("Whoa there!", "We noticed you are not on Wi-Fi.");
    // The Default button is index 0 and carries an action. Cancel is index 1 and has none.
    alert->addButton("Play Video", AlertView::ButtonKind::Default, [&] { actions << "play"; });
    alert->addButton("Cancel", AlertView::ButtonKind::Cancel);
    QSignalSpy clicked(alert, &AlertView::clickedButtonAtIndex);
    alert->show();

    ASSERT_EQ(AlertView::visibleAlerts(), QList<AlertView *>({alert}));
    // The alert was built without a parent, and show() places it in the fixture's window, covering
    // the window's whole rect.
    EXPECT_EQ(alert->parentWidget(), window.get());
    EXPECT_EQ(alert->geometry(), window->rect()) << "it covers the window";
    EXPECT_EQ(alert->title(), "Whoa there!");
    EXPECT_EQ(alert->message(), "We noticed you are not on Wi-Fi.");
    EXPECT_EQ(alert->buttonTitles(), QStringList({"Play Video", "Cancel"}));

    // guard turns null once the deferred deletion runs, which shows that the answered alert is
    // freed.
    QPointer<AlertView> guard(alert);
    alert->clickButton(0);
    EXPECT_EQ(actions, QStringList({"play"}));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().first().toInt(), 0);
    // The alert leaves the visible list at once, before it is freed.
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    uitest::flushDeletes();
    EXPECT_TRUE(guard.isNull());

    // The record keeps the title and button titles even after the alert itself is gone.
    const auto shown = AlertView::shownSinceReset();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "Whoa there!");
    EXPECT_EQ(shown[0].buttons, QStringList({"Play Video", "Cancel"}));
}

TEST_F(AlertViewTest, TappingTheButtonOnScreenAnswersItAndStrayIndexesDoNothing)
{
    // Without a button title, showMessage gives a single OK button at index 0.
    auto *alert = AlertView::showMessage("Email Missing", "Please enter an email address");
    QSignalSpy clicked(alert, &AlertView::clickedButtonAtIndex);
    // Index 5 is past the last button, so no signal is emitted and the alert stays showing.
    alert->clickButton(5);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(alert->isShowing());

    const auto buttons = alert->findChildren<platform::Button *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->title(), "OK");
    // A real tap on the OK button answers the alert the same way clickButton(0) does.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    alert->clickButton(0);
    EXPECT_EQ(clicked.count(), 1) << "an answered alert is not answered twice";
}

TEST_F(AlertViewTest, StaysAboveViewsAddedLaterAndTakesTheTouches)
{
    // The button covers the whole window and is added after the alert. The alert must still come
    // later among the window's children, which keeps it on top, and it must swallow the tap at
    // 5,5.
    auto *button = new platform::Button(window->rect(), nullptr);
    QSignalSpy tapped(button, &platform::Button::clicked);
    auto *alert = AlertView::showMessage("Sorry..", "No Tracks to Download", "Ok");
    window->addSubview(button);
    EXPECT_GT(window->children().indexOf(alert), window->children().indexOf(button));
    uitest::tapAt(window.get(), QPoint(5, 5));
    EXPECT_EQ(tapped.count(), 0);
    // The third argument of showMessage gives the button's title. The record holds just this one
    // alert.
    EXPECT_EQ(AlertView::shownSinceReset().size(), 1);
}

TEST_F(AlertViewTest, AMessageTallerThanTheWindowLeavesItsButtonOnScreen)
{
    // What a failed sign-in may bring as the server's "user_msg": 250 KB.
    QString message;
    // Repeats the sentence until the message holds at least 250 * 1024 characters, far taller than
    // either window.
    while (message.size() < 250 * 1024)
        message += QStringLiteral("Your account could not be verified, please contact support. ");
    // Two window heights are tried, each with a fresh window made key and visible, so the alert is
    // laid out against that height.
    for (int height : {480, 568}) {
        SCOPED_TRACE(height);
        window = std::make_unique<platform::Window>(height);
        window->makeKeyAndVisible();
        QPointer<AlertView> alert = AlertView::showMessage("error", message);
        QSignalSpy clicked(alert.data(), &AlertView::clickedButtonAtIndex);
        EXPECT_EQ(alert->message(), message);
        QStringList shown;
        // Collects each label's text cut to 30 characters, in child order: first the title, then
        // the start of the message.
        for (QLabel *label : alert->findChildren<QLabel *>())
            shown << label->text().left(30);
        EXPECT_EQ(shown, QStringList({"error", message.left(30)})) << "the text starts as sent";

        const auto buttons = alert->findChildren<platform::Button *>();
        ASSERT_EQ(buttons.size(), 1);
        // The button's rect in window coordinates. It must lie fully inside the window, and its
        // center is where the tap lands.
        const QRect button(buttons[0]->mapTo(window.get(), QPoint(0, 0)), buttons[0]->size());
        EXPECT_TRUE(window->rect().contains(button))
            << "button at y " << button.y() << ", height " << button.height() << " in a window of " << height;
        uitest::tapAt(window.get(), button.center());
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
        uitest::flushDeletes();
        // As in the first test, the answered alert is freed only after flushDeletes.
        EXPECT_TRUE(alert.isNull());
    }
}

} // namespace
