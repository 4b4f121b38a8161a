// The welcome screen and the programme menu: frames, touches and what they open.
#include "support/ShellFixture.h"
#include "support/Screenshots.h"

#include "account/QVSettingsViewController.h"
#include "app/QVMenuController.h"
#include "app/QVWelcomeViewController.h"
#include "library/QVGripsMovementsViewController.h"
#include "signin/QVLoginViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QTest>

using namespace shelltest;

namespace {
// Takes the colour by value and returns the changed copy, so the caller's colour is left as it
// was; the tests use it for the pressed look, e.g. the sign-in orange at 0.7 opacity.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

// Each case sets the screen, launches fresh, opens the menu and checks its frames, its four titled
// buttons, their pixels, and closing and reopening.
TEST_F(ShellFixture, MenuSlidesUpWithItsButtonsAtTheBottomOfEachScreen)
{
    // Frames in the window: before version 7.0 the menu rests 20 points down on a screen
    // 20 points shorter, so its buttons end at the bottom all the same.
    struct Case {
        // Window height in points; the menu's main view is expected 270 tall and ending here, e.g.
        // 480 - 270 = 210 for its top.
        int bounds;
        const char *version;
        int menuTop;
        int buttonsTop;
        int logoY;
        int closeY;
    };
    // Four 45-point buttons from buttonsTop fill the screen to its bottom, e.g. 300 + 4 * 45 = 480
    // and 388 + 180 = 568; before 7.0 the close button sits at 10 instead of 20.
    for (const Case &c : {Case{480, "7.0", 0, 300, 110, 20}, Case{568, "7.0", 0, 388, 148, 20},
                          Case{480, "6.1", 20, 300, 110, 10}, Case{568, "6.1", 20, 388, 148, 10}}) {
        SCOPED_TRACE(QStringLiteral("%1 on %2").arg(c.bounds).arg(QLatin1String(c.version)).toStdString());
        useScreen(c.bounds, QLatin1String(c.version));
        // The menu's own frame is checked against the device's screen height, not against
        // c.bounds.
        const int height = QVAppDelegate::getDevice().screen_height();
        launchedBefore();
        launch();
        delegate->ViewMenu();
        QVMenuController *menu = delegate->obj_QVMenuController();
        ASSERT_NE(menu, nullptr);
        // The menu view hangs directly on the window, not inside the page tree, so it can cover
        // whatever screen is shown.
        EXPECT_EQ(menu->view()->parentWidget(), delegate->window());
        EXPECT_EQ(menu->view()->geometry(), QRect(0, c.menuTop, 320, height));
        // frameInWindow gives the frame in window coordinates, so this holds even though the menu
        // view itself starts at menuTop.
        EXPECT_EQ(frameInWindow(menu->vwmain()), QRect(0, c.bounds - 270, 320, 270));
        EXPECT_EQ(frameInWindow(menu->logoView()), QRect(45, c.logoY, 235, 67));
        EXPECT_EQ(menu->closeButton()->geometry(), QRect(290, c.closeY, 18, 20));

        const QList<platform::Button *> buttons = menu->buttons();
        // Index 0 is the quick-reference button tested separately; the loop below checks indexes 1
        // to 4, and index 4 is Settings.
        ASSERT_EQ(buttons.size(), 5);
        // The titles carry five leading spaces and are left-aligned; they are trimmed only for
        // failure messages.
        const QStringList titles{QStringLiteral("     Resistance"), QStringLiteral("     Cardio"),
                                 QStringLiteral("     Core"), QStringLiteral("     Settings")};
        const QList<QColor> colours{QColor(59, 169, 218), QColor(186, 104, 48), QColor(234, 194, 49),
                                    QColor(17, 17, 17)};
        for (int i = 0; i < 4; ++i) {
            platform::Button *button = buttons.at(i + 1);
            EXPECT_EQ(button->title(), titles.at(i));
            EXPECT_EQ(button->backgroundColor(), colours.at(i));
            EXPECT_EQ(button->contentHorizontalAlignment(), Qt::AlignLeft);
            EXPECT_EQ(frameInWindow(button), QRect(0, c.buttonsTop + 45 * i, 320, 45));
        }
        // QRect::bottom() is top + height - 1, hence the + 1: for 480, 300 + 3 * 45 + 45 - 1 =
        // 479, plus 1 is 480.
        EXPECT_EQ(frameInWindow(buttons.last()).bottom() + 1, c.bounds);
        // Each button shows its colour where its frame lies, right of its title.
        const QImage shot = testsupport::screenshot(delegate->window(),
                                                    QStringLiteral("menu-%1-%2").arg(c.bounds).arg(QLatin1String(c.version)));
        // Samples 300 points right and 5 down from each button's top-left, clear of the indented
        // title, allowing a difference of 4 from the set colour.
        for (int i = 0; i < 4; ++i)
            EXPECT_THAT(testsupport::colourAt(shot, frameInWindow(buttons.at(i + 1)).topLeft() + QPoint(300, 5)),
                        testsupport::ColourNear(colours.at(i), 4))
                << titles.at(i).trimmed().toStdString();

        // Closing leaves it below the screen; showing it again reuses it.
        menu->CloseButtonFucn();
        // Parked at height + 20, the whole view lies below the screen.
        EXPECT_EQ(menu->view()->geometry(), QRect(0, height + 20, 320, height));
        delegate->ViewMenu();
        // A second ViewMenu keeps the same controller rather than making another.
        EXPECT_EQ(delegate->obj_QVMenuController(), menu);
        EXPECT_EQ(menu->view()->geometry(), QRect(0, c.menuTop, 320, height));
        // Dropping the delegate and running the pending deletes ends this launch, so the next case
        // starts on its new screen with nothing left over.
        delegate.reset();
        flushDeletes();
    }
}

// Settings is pushed onto the page tree, while the quick reference is presented over the menu;
// both send the menu below the screen.
TEST_F(ShellFixture, MenuSettingsAndQuickReferenceOpenTheirScreens)
{
    launchedBefore();
    launch();
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    delegate->ViewMenu();
    QVMenuController *menu = delegate->obj_QVMenuController();
    const int height = QVAppDelegate::getDevice().screen_height();

    // Button 4 is Settings; the click closes the menu and pushes the settings screen.
    QTest::mouseClick(menu->buttons().at(4), Qt::LeftButton);
    EXPECT_EQ(menu->view()->geometry(), QRect(0, height + 20, 320, height));
    auto *settings = qobject_cast<QVSettingsViewController *>(tree->topViewController());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->titleLabel()->text(), QStringLiteral("Settings"));
    // Its menu button goes back and brings the menu up again.
    QTest::mouseClick(settings->menuButton(), Qt::LeftButton);
    // Going back pops Settings, leaving only the first screen in the tree.
    EXPECT_EQ(tree->viewControllers().size(), 1);
    EXPECT_EQ(menu->view()->geometry().top(), 0);
    // The menu is closed before it is opened again, so the next check starts from the parked
    // frame.
    delegate->CloseMenu();

    delegate->ViewMenu();
    // Button 0 presents the quick reference from the menu controller, not onto the page tree.
    QTest::mouseClick(menu->buttons().at(0), Qt::LeftButton);
    auto *reference = qobject_cast<QVGripsMovementsViewController *>(menu->presentedViewController());
    ASSERT_NE(reference, nullptr);
    EXPECT_FALSE(reference->boolIsMovementsSelected()) << "a new reference list shows the grips";
    EXPECT_EQ(menu->view()->geometry(), QRect(0, height + 20, 320, height));
    QTest::mouseClick(reference->menuButton(), Qt::LeftButton);
    // The reference's menu button dismisses it.
    EXPECT_EQ(menu->presentedViewController(), nullptr);

    // Opening the reference a second time must again start on the grips, not on the movements.
    delegate->ViewMenu();
    QTest::mouseClick(menu->buttons().at(0), Qt::LeftButton);
    auto *again = qobject_cast<QVGripsMovementsViewController *>(menu->presentedViewController());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->boolIsMovementsSelected());
}

// The sign-in button keeps the same frame at both heights; only the background image changes.
TEST_F(ShellFixture, WelcomeScreenLayoutAtBothHeights)
{
    for (int height : {480, 568}) {
        SCOPED_TRACE(height);
        useScreen(height);
        launchedBefore();
        launch();
        QVWelcomeViewController *welcome = delegate->welcomeViewController();
        // The image name is a static choice made from the current screen height.
        EXPECT_EQ(QVWelcomeViewController::backgroundImageName(),
                  height == 568 ? QStringLiteral("WelcomeScreen-new-568h.png") : QStringLiteral("WelcomeScreen-new.png"));
        platform::Button *signIn = welcome->signInButton();
        ASSERT_NE(signIn, nullptr);
        EXPECT_EQ(signIn->geometry(), QRect(15, 315, 290, 42));
        EXPECT_EQ(signIn->title(), QStringLiteral("Sign In"));
        EXPECT_EQ(signIn->backgroundColor(), QColor(212, 99, 58));
        EXPECT_TRUE(delegate->navigationControllerWelcome()->isNavigationBarHidden());
        const QImage shot = testsupport::screenshot(delegate->window(), QStringLiteral("welcome-%1").arg(height));
        // Samples 15 right and 5 down from the button's top-left, clear of its title, to see the
        // orange actually drawn.
        EXPECT_THAT(testsupport::colourAt(shot, frameInWindow(signIn).topLeft() + QPoint(15, 5)),
                    testsupport::ColourNear(QColor(212, 99, 58), 4));
        // Each height is a separate launch, torn down before the next.
        delegate.reset();
        flushDeletes();
    }
}

// Covers the press-drag-out case, the hit-testing of the overlaid text, and a real click.
TEST_F(ShellFixture, WelcomeSignInOpensOnlyOnAReleaseInside)
{
    launchedBefore();
    launch();
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    platform::Button *signIn = delegate->welcomeViewController()->signInButton();
    const QColor orange(212, 99, 58);

    // Down on the button, up outside it: the pressed look stays and nothing opens.
    QTest::mousePress(signIn, Qt::LeftButton, {}, QPoint(10, 10));
    // While pressed, the button shows the orange at 0.7 opacity.
    EXPECT_EQ(signIn->backgroundColor(), withAlpha(orange, 0.7));
    // (10, 200) lies well below the 42-point-tall button, so this release counts as outside.
    QTest::mouseRelease(signIn, Qt::LeftButton, {}, QPoint(10, 200));
    EXPECT_EQ(signIn->backgroundColor(), withAlpha(orange, 0.7));
    // Only the welcome screen is in the tree: nothing was pushed.
    EXPECT_EQ(tree->viewControllers().size(), 1);

    // A touch on the text that lies over the lower part of the button reaches the button.
    const QPoint underText = signIn->mapTo(signIn->window(), QPoint(145, 35));
    // childAt returns the topmost widget at the point; getting the button itself shows the text
    // over it lets the touch through.
    QWidget *hit = signIn->window()->childAt(underText);
    EXPECT_EQ(hit, signIn);

    // A full click inside restores the plain orange and pushes the login form.
    QTest::mouseClick(signIn, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(signIn->backgroundColor(), orange);
    ASSERT_EQ(tree->viewControllers().size(), 2);
    EXPECT_NE(qobject_cast<QVLoginViewController *>(tree->topViewController()), nullptr);

    // Back on the welcome screen the bar is hidden again.
    tree->setNavigationBarHidden(false);
    // Pops without animation and checks that the bar is hidden again even though it was shown just
    // before.
    tree->pop(false);
    EXPECT_TRUE(tree->isNavigationBarHidden());
}
