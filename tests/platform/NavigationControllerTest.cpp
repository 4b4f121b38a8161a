/*
 * Tests the navigation controller and presentation through the lifecycle hooks that test screens
 * record in a shared log; takeLog reads and clears that log. Screens are pushed, popped, replaced
 * and presented on a 320 by 568 window. The tests check which view is visible, which controllers
 * are gone once deferred deletes are flushed, and that screens retained externally outlive their
 * stack. A parameterised suite tries each way back from a second screen, with and without the
 * first screen focusing its own field, to check where keyboard focus lands.
 */
#include "support/UiTestSupport.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "support/CaseNames.h"
#include "support/Wait.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

using platform::NavigationController;
using platform::ViewController;
using uitest::flushDeletes;
using testsupport::waitFor;

namespace {

class NavigationControllerTest : public uitest::UiTest {
protected:
    // A navigation controller with `root` installed as the window's root.
    NavigationController *install(ViewController *root)
    {
        // The controller is made before it is installed. Views are loaded and the appear hooks run
        // only once the window takes it as root.
        auto *navigation = new NavigationController(root);
        window->setRootViewController(navigation);
        return navigation;
    }
};

TEST_F(NavigationControllerTest, RootAppearsWhenInstalledOnTheWindow)
{
    auto *home = controller("home");
    auto *navigation = install(home);
    // Installing runs didLoad, then the appear pair for the root, whose view fills the whole
    // window.
    EXPECT_EQ(takeLog(), QStringList({"home:didLoad", "home:willAppear", "home:didAppear"}));
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_EQ(home->navigationController(), navigation);
    EXPECT_TRUE(home->view()->isVisible());
    EXPECT_EQ(home->view()->geometry(), QRect(0, 0, 320, 568));
}

TEST_F(NavigationControllerTest, PushAndPopRunTheHooksInOrderAndDeleteThePopped)
{
    auto *home = controller("home");
    auto *navigation = install(home);
    takeLog();

    QPointer<ViewController> detail = controller("detail");
    navigation->push(detail, true);
    // A push loads the new view first. Both will-hooks then run before both did-hooks, and the
    // outgoing screen comes first in each pair.
    EXPECT_EQ(takeLog(), QStringList({"detail:didLoad", "home:willDisappear", "detail:willAppear",
                                      "home:didDisappear", "detail:didAppear"}));
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>({home, detail.data()}));
    EXPECT_FALSE(home->view()->isVisible());
    EXPECT_TRUE(detail->view()->isVisible());

    // pop returns the screen it removed. That screen is deleted later, so its QPointer becomes
    // null only after flushDeletes.
    EXPECT_EQ(navigation->pop(true), detail.data());
    EXPECT_EQ(takeLog(), QStringList({"detail:willDisappear", "home:willAppear", "detail:didDisappear",
                                      "home:didAppear"}));
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>({home}));
    EXPECT_TRUE(home->view()->isVisible());
    flushDeletes();
    EXPECT_TRUE(detail.isNull());
    EXPECT_EQ(takeLog(), QStringList({"detail:deleted"}));
    EXPECT_EQ(navigation->pop(true), nullptr) << "the root is never popped";
}

TEST_F(NavigationControllerTest, RetainedScreenSurvivesPopAndCanBePushedAgain)
{
    auto *home = controller("home");
    auto *navigation = install(home);
    QPointer<ViewController> cached = controller("cached");
    // A retained screen is not deleted on pop. It is only detached from the controller, and its
    // view is unparented.
    cached->setRetainedExternally(true);

    navigation->push(cached, false);
    navigation->pop(false);
    flushDeletes();
    ASSERT_FALSE(cached.isNull());
    EXPECT_EQ(cached->navigationController(), nullptr);
    EXPECT_EQ(cached->view()->parentWidget(), nullptr) << "its view is taken off";
    takeLog();

    // Pushing it again skips didLoad because its view is still loaded.
    navigation->push(cached, false);
    EXPECT_EQ(takeLog(), QStringList({"home:willDisappear", "cached:willAppear", "home:didDisappear",
                                      "cached:didAppear"}))
        << "the view is not loaded a second time";
    EXPECT_TRUE(cached->view()->isVisible());

    // Deleting a retained screen while it is on top brings the one under it back.
    delete cached.data();
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>({home}));
    EXPECT_TRUE(home->view()->isVisible());
    EXPECT_EQ(takeLog(), QStringList({"cached:deleted", "home:willAppear", "home:didAppear"}));
}

TEST_F(NavigationControllerTest, PopToAndPopToRootAndSetViewControllers)
{
    auto *a = controller("a");
    auto *navigation = install(a);
    QPointer<ViewController> b = controller("b");
    QPointer<ViewController> c = controller("c");
    QPointer<ViewController> d = controller("d");
    navigation->push(b, false);
    navigation->push(c, false);
    navigation->push(d, false);
    takeLog();

    // popTo returns the screens above the target in stack order, c then d. Only the old top and
    // the new top get hooks.
    EXPECT_EQ(navigation->popTo(b, false), QList<ViewController *>({c.data(), d.data()}));
    EXPECT_EQ(takeLog(), QStringList({"d:willDisappear", "b:willAppear", "d:didDisappear", "b:didAppear"}))
        << "screens popped from the middle get no hooks";
    uitest::RecordingController stranger("stranger", log);
    // A screen that is not on the stack pops nothing and returns an empty list.
    EXPECT_EQ(navigation->popTo(&stranger, false), QList<ViewController *>());

    // Only b is left above the root, so popToRoot returns just b. All three popped screens are
    // deleted at the next flush.
    EXPECT_EQ(navigation->popToRoot(false), QList<ViewController *>({b.data()}));
    EXPECT_EQ(navigation->topViewController(), a);
    flushDeletes();
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(c.isNull());
    EXPECT_TRUE(d.isNull());
    takeLog();

    // Replacing the whole stack: the old root goes, the new top appears.
    QPointer<ViewController> oldRoot = a;
    auto *x = controller("x");
    auto *y = controller("y");
    // The old root a is deleted even though it was the installed root. Only the new top, y, loads.
    navigation->setViewControllers({x, y}, false);
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>({x, y}));
    EXPECT_EQ(takeLog(), QStringList({"y:didLoad", "a:willDisappear", "y:willAppear", "a:didDisappear",
                                      "y:didAppear"}));
    flushDeletes();
    EXPECT_TRUE(oldRoot.isNull());
    EXPECT_FALSE(x->isViewLoaded()) << "screens below the top are built only when they show";
}

TEST_F(NavigationControllerTest, PushingTheSameScreenTwiceIsRefused)
{
    auto *home = controller("home");
    auto *navigation = install(home);
    // Pushing a screen that is already on the stack leaves the stack at one screen.
    navigation->push(home, false);
    EXPECT_EQ(navigation->viewControllers().size(), 1);
}

TEST_F(NavigationControllerTest, ScreensOffScreenGetNoHooksUntilTheTreeIsInstalled)
{
    auto *home = controller("home");
    // Before install no view exists. On install only the top screen, next, loads and appears, and
    // home below it gets no hooks.
    auto *navigation = new NavigationController(home);
    navigation->push(controller("next"), false);
    EXPECT_EQ(takeLog(), QStringList()) << "no view is built before the tree shows";
    window->setRootViewController(navigation);
    EXPECT_EQ(takeLog(), QStringList({"next:didLoad", "next:willAppear", "next:didAppear"}));
}

TEST_F(NavigationControllerTest, ReplacingTheWindowRootDeletesTheOldTreeButNotRetainedScreens)
{
    auto *welcome = controller("welcome");
    welcome->setRetainedExternally(true);
    QPointer<NavigationController> first = install(welcome);
    QPointer<ViewController> signIn = controller("signIn");
    first->push(signIn, false);
    takeLog();

    // Clearing the root gives the visible top its disappear hooks. The retained welcome screen,
    // not visible, gets none and survives the flush.
    window->setRootViewController(nullptr);
    EXPECT_EQ(takeLog(), QStringList({"signIn:willDisappear", "signIn:didDisappear"}));
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(signIn.isNull());
    EXPECT_EQ(takeLog(), QStringList({"signIn:deleted"}));

    // The retained welcome screen goes into a new tree.
    auto *second = install(welcome);
    EXPECT_EQ(second->topViewController(), welcome);
    EXPECT_TRUE(welcome->view()->isVisible());
    // Installed again, welcome skips didLoad because its view was kept.
    EXPECT_EQ(takeLog(), QStringList({"welcome:willAppear", "welcome:didAppear"}));
    // The test holds the retained screen, so it deletes it itself once the tree is gone.
    window->setRootViewController(nullptr);
    flushDeletes();
    delete welcome;
}

TEST_F(NavigationControllerTest, PresentAndDismissCoverTheWindowAndReleaseThePresented)
{
    auto *home = controller("home");
    auto *navigation = install(home);
    takeLog();

    QPointer<ViewController> video = controller("video");
    bool presented = false;
    // In this setup, the completion has run by the time the call returns.
    home->presentViewController(video, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(takeLog(), QStringList({"video:didLoad", "home:willDisappear", "video:willAppear",
                                      "home:didDisappear", "video:didAppear"}));
    EXPECT_EQ(home->presentedViewController(), video.data());
    EXPECT_EQ(video->presentingViewController(), home);
    // The presented view is parented to the window itself and sized to it, so it covers the
    // navigation view.
    EXPECT_EQ(video->view()->parentWidget(), window.get());
    EXPECT_EQ(video->view()->geometry(), window->rect());

    // A second presentation from the same screen is refused and the refused screen let go.
    QPointer<ViewController> refused = controller("refused");
    // A second presentation while one is shown is ignored. The refused screen is deleted at the
    // next flush, as checked below.
    home->presentViewController(refused, false);
    EXPECT_EQ(home->presentedViewController(), video.data());

    bool dismissed = false;
    // Called on the presented screen, the dismissal ends its own presentation, and the presenter
    // reappears.
    video->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(takeLog(), QStringList({"video:willDisappear", "home:willAppear", "video:didDisappear",
                                      "home:didAppear"}));
    flushDeletes();
    EXPECT_TRUE(video.isNull());
    EXPECT_TRUE(refused.isNull());
    EXPECT_EQ(navigation->topViewController(), home);
}

TEST_F(NavigationControllerTest, DeletingAPresentedScreenUncoversThePresenter)
{
    auto *home = controller("home");
    install(home);
    auto *player = controller("player");
    // The screen is retained, so it is not released with its presentation; the test deletes it
    // directly and expects home to be uncovered.
    player->setRetainedExternally(true);
    home->presentViewController(player, false);
    takeLog();

    delete player;
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(takeLog(), QStringList({"player:deleted", "home:willAppear", "home:didAppear"}));
    home->dismissViewController(true); // nothing left to dismiss
    EXPECT_EQ(takeLog(), QStringList());
}

TEST_F(NavigationControllerTest, AnimatedPushCompletesThroughTheRealAnimator)
{
    // Drops any installed animator so the shared one is the real animator, and turns off instant
    // mode so transitions take time.
    platform::Animator::install(nullptr);
    platform::Animator::shared().setInstant(false);
    auto *home = controller("home");
    auto *navigation = install(home);
    auto *detail = controller("detail");
    takeLog();

    navigation->push(detail, true);
    // Mid-slide only the will-hooks have run. The did-hooks follow when the slide ends, which
    // waitFor reaches by spinning the event loop.
    EXPECT_TRUE(navigation->isTransitioning());
    EXPECT_EQ(takeLog(), QStringList({"detail:didLoad", "home:willDisappear", "detail:willAppear"}));
    EXPECT_NE(detail->view()->x(), 0) << "it slides in from the right";
    ASSERT_TRUE(waitFor([&] { return !navigation->isTransitioning(); }));
    EXPECT_EQ(takeLog(), QStringList({"home:didDisappear", "detail:didAppear"}));
    EXPECT_EQ(detail->view()->geometry(), QRect(0, 0, 320, 568));

    // A pop started during a slide first completes the slide.
    navigation->pop(true);
    // This push arrives while the pop is still sliding. The log therefore opens with the pop's
    // four hooks, completed before the push begins.
    navigation->push(controller("other"), true);
    EXPECT_EQ(takeLog().mid(0, 4), QStringList({"detail:willDisappear", "home:willAppear",
                                                "detail:didDisappear", "home:didAppear"}));
    ASSERT_TRUE(waitFor([&] { return !navigation->isTransitioning(); }));
}

// A screen with one text field, which its own code may focus each time the screen appears.
class FieldScreen : public ViewController {
public:
    // Focuses the field only when the flag is set, and the flag is chosen per test case.
    void viewDidAppear(bool) override
    {
        if (focusesFieldWhenAppearing)
            field->setFocus(Qt::OtherFocusReason);
    }

    QPointer<platform::TextField> field;
    bool focusesFieldWhenAppearing = false;

protected:
    // The field is made together with the view, so the screen has one from didLoad on.
    void viewDidLoad() override { field = new platform::TextField(QRect(10, 100, 200, 40), view()); }
};

// The screens of a way back: `second` lies over `first`, pushed or presented.
struct Screens {
    NavigationController *navigation;
    FieldScreen *first;
    FieldScreen *second;
};

// One way of leaving the second screen: a name for the test case, whether that screen was
// presented or pushed, and the call that goes back.
struct WayBack {
    const char *name;
    bool presented; // the second screen is presented over the first rather than pushed
    void (*goBack)(const Screens &screens);
};

// Covers pop variants, replacing the stack, and deleting the top or presented screen.
// DismissWithSlide dismisses through the presenter, first, rather than through the presented
// screen.
const WayBack kWaysBack[] = {
    {"Pop", false, [](const Screens &s) { s.navigation->pop(false); }},
    {"PopWithSlide", false, [](const Screens &s) { s.navigation->pop(true); }},
    {"PopTo", false, [](const Screens &s) { s.navigation->popTo(s.first, false); }},
    {"PopToRoot", false, [](const Screens &s) { s.navigation->popToRoot(true); }},
    {"StackSetBack", false, [](const Screens &s) { s.navigation->setViewControllers({s.first}, true); }},
    {"TopScreenDeleted", false, [](const Screens &s) { delete s.second; }},
    {"Dismiss", true, [](const Screens &s) { s.second->dismissViewController(false); }},
    {"DismissWithSlide", true, [](const Screens &s) { s.first->dismissViewController(true); }},
    {"PresentedScreenDeleted", true, [](const Screens &s) { delete s.second; }},
};

// Lets gtest print a WayBack by its name in test output.
void PrintTo(const WayBack &way, std::ostream *out)
{
    *out << way.name;
}

class WayBackFocusTest : public NavigationControllerTest,
                         public ::testing::WithParamInterface<std::tuple<WayBack, bool>> {};

// A field begins editing when the member taps it or its screen's code focuses it, never because
// the screen above went away while one of its own fields was editing.
TEST_P(WayBackFocusTest, OnlyTheScreensOwnCodeFocusesItsFieldOnTheWayBack)
{
    // The tuple's second value decides whether the first screen focuses its own field when it
    // reappears.
    const auto &[way, focusesOwnField] = GetParam();
    // QWidget::hasFocus holds only within the active window, so the test window is activated
    // first.
    QApplication::setActiveWindow(window.get());
    auto *first = new FieldScreen;
    auto *navigation = install(first);
    first->focusesFieldWhenAppearing = focusesOwnField;
    QPointer<FieldScreen> second = new FieldScreen;
    if (way.presented)
        first->presentViewController(second, false);
    else
        navigation->push(second, false);
    // A click starts editing in the second screen's field, so focus is held above the first screen
    // when that screen goes away.
    QTest::mouseClick(second->field, Qt::LeftButton);
    ASSERT_TRUE(second->field->isEditing());

    way.goBack({navigation, first, second});
    // Runs deferred deletes, so the removed second screen and its focused field are gone before
    // focus is checked.
    flushDeletes();
    ASSERT_TRUE(first->view()->isVisible());
    // Focus on the first field may come only from its own viewDidAppear, so both checks must equal
    // the flag.
    EXPECT_EQ(first->field->hasFocus(), focusesOwnField);
    EXPECT_EQ(first->field->isEditing(), focusesOwnField);
}

INSTANTIATE_TEST_SUITE_P(
    WaysBack, WayBackFocusTest, ::testing::Combine(::testing::ValuesIn(kWaysBack), ::testing::Bool()),
    [](const ::testing::TestParamInfo<WayBackFocusTest::ParamType> &info) {
        // Case names join the way's name with a suffix when the screen focuses its field, giving
        // each combination its own name.
        return testsupport::identifier(std::get<0>(info.param).name)
            + (std::get<1>(info.param) ? "_ScreenFocusesItsField" : "");
    });

} // namespace
