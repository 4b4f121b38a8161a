#include "support/UiTestSupport.h"

#include "support/FixedDeviceProfile.h"
#include "support/VirtualTime.h"
#include "support/Wait.h"
#include "platform/ui/ViewHelpers.h"

#include <QPointer>

using platform::Window;

namespace {

class WindowTest : public uitest::UiTest {};

TEST_F(WindowTest, IsTheMainWindowOfPhoneSize)
{
    EXPECT_EQ(Window::main(), window.get());
    EXPECT_EQ(window->size(), QSize(320, 568));
    window.reset();
    EXPECT_EQ(Window::main(), nullptr);
}

TEST_F(WindowTest, FindsDirectChildrenByTagAndReAddingBringsToFront)
{
    auto *menu = new QWidget;
    auto *player = new QWidget;
    auto *footer = new QWidget;
    platform::setViewTag(menu, 7);
    platform::setViewTag(player, 111111);
    platform::setViewTag(footer, 111111);
    window->addSubview(menu);
    window->addSubview(player);
    window->addSubview(footer);
    auto *nested = new QWidget(menu);
    platform::setViewTag(nested, 42);

    EXPECT_EQ(window->viewWithTag(7), menu);
    EXPECT_EQ(window->viewWithTag(42), nullptr) << "only direct children";
    EXPECT_EQ(window->subviewsWithTag(111111), QList<QWidget *>({player, footer}));
    EXPECT_TRUE(menu->isVisible());

    window->addSubview(menu);
    EXPECT_EQ(window->children().last(), menu);
    EXPECT_EQ(platform::viewTag(new QWidget(window.get())), 0);

    // A view hidden on purpose stays hidden when added again; one merely taken off shows again.
    footer->hide();
    window->addSubview(footer);
    EXPECT_FALSE(footer->isVisible());
    platform::removeFromSuperview(player);
    EXPECT_EQ(player->parentWidget(), nullptr);
    window->addSubview(player);
    EXPECT_TRUE(player->isVisible());
}

TEST_F(WindowTest, RootViewLiesUnderTheOverlaysAndReplacingItLetsTheOldOneGo)
{
    auto *overlay = new QWidget;
    window->addSubview(overlay);
    QPointer<platform::ViewController> splash = controller("splash");
    window->setRootViewController(splash);
    EXPECT_EQ(window->rootViewController(), splash.data());
    EXPECT_EQ(window->children().indexOf(splash->view()), 0) << "the root lies at the bottom";
    EXPECT_EQ(splash->view()->geometry(), window->rect());
    EXPECT_EQ(takeLog(), QStringList({"splash:didLoad", "splash:willAppear", "splash:didAppear"}));

    window->setRootViewController(nullptr);
    EXPECT_EQ(window->rootViewController(), nullptr);
    EXPECT_EQ(takeLog(), QStringList({"splash:willDisappear", "splash:didDisappear"}));
    uitest::flushDeletes();
    EXPECT_TRUE(splash.isNull());
}

TEST_F(WindowTest, HiddenWindowTakesTheScreenHeightAndDefersTheRootsHooksUntilShown)
{
    platform::DeviceProfile::install(std::make_unique<platform::FixedDeviceProfile>(480, "7.0"));
    window = std::make_unique<Window>();
    platform::DeviceProfile::install(nullptr);
    EXPECT_EQ(window->height(), 480);
    window->setRootViewController(controller("root"));
    EXPECT_EQ(takeLog(), QStringList({"root:didLoad"}));
    window->makeKeyAndVisible();
    EXPECT_EQ(takeLog(), QStringList({"root:willAppear", "root:didAppear"}));
}

// A view that counts its drawings.
class PaintCountingView : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// afterDrawn: calls made before a view's drawing wait for it and then run on a later turn, in the
// order made; one whose context goes first is dropped.
TEST_F(WindowTest, CallsAfterAViewsDrawingRunOnALaterTurnInTheOrderMade)
{
    auto *view = new QWidget;
    view->setGeometry(0, 0, 100, 100);
    view->hide();
    window->addSubview(view);
    QStringList ran;
    QObject context;
    auto goneFirst = std::make_unique<QObject>();
    platform::afterDrawn(view, &context, [&ran] { ran << "first"; });
    platform::afterDrawn(view, goneFirst.get(), [&ran] { ran << "dropped"; });
    platform::afterDrawn(view, &context, [&ran] { ran << "second"; });
    goneFirst.reset();
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_TRUE(ran.isEmpty()) << "a hidden view is not drawn";

    view->show();
    ASSERT_TRUE(testsupport::waitFor([&ran] { return ran.size() == 2; }));
    platform::afterDrawn(view, &context, [&ran] { ran << "third"; });
    EXPECT_EQ(ran.size(), 2) << "not within the call";
    ASSERT_TRUE(testsupport::waitFor([&ran] { return ran.size() == 3; }));
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(ran, QStringList({"first", "second", "third"}));
}

// A view drawn before anyone asked after it: the calls come on their own, nothing else repaints it.
TEST_F(WindowTest, CallsAfterTheDrawingOfAViewDrawnBeforeRunUnasked)
{
    auto *view = new PaintCountingView;
    view->setGeometry(0, 0, 100, 100);
    window->addSubview(view);
    ASSERT_TRUE(testsupport::waitFor([view] { return view->paints > 0; }));
    ASSERT_TRUE(testsupport::runPostedEvents());
    QStringList ran;
    QObject context;
    platform::afterDrawn(view, &context, [&ran] { ran << "first"; });
    platform::afterDrawn(view, &context, [&ran] { ran << "second"; });
    EXPECT_TRUE(ran.isEmpty()) << "not within the call";
    ASSERT_TRUE(testsupport::waitFor([&ran] { return ran.size() == 2; }));
    EXPECT_EQ(ran, QStringList({"first", "second"}));
}

} // namespace

// Work that need not come before the launch's first frame waits for it while a shown window has
// painted none, runs at once otherwise, and does not wait for ever on a window that shows none.
TEST_F(WindowTest, LaunchFrameWorkWaitsOnlyForAShownWindowsFirstFrame)
{
    platform::VirtualTime time;
    QObject context;
    int runs = 0;
    auto count = [&runs] { ++runs; };

    {
        Window hidden(480);
        Window::afterLaunchFrame(&context, count);
        EXPECT_EQ(runs, 1) << "no window waits for a frame";
    }

    for (const bool painted : {true, false}) {
        SCOPED_TRACE(painted ? "painted" : "never painted");
        runs = 0;
        Window window(480);
        window.show();
        Window::afterLaunchFrame(&context, count);
        EXPECT_EQ(runs, 0);
        if (painted) {
            ASSERT_TRUE(testsupport::waitFor([&] { return window.hasShownFirstFrame(); }));
            ASSERT_TRUE(testsupport::runPostedEvents());
            EXPECT_EQ(runs, 1);
        } else {
            // No turn of the loop: the window paints nothing meanwhile.
            time.advance(Window::kLaunchFrameWaitMs - 1);
            EXPECT_EQ(runs, 0);
            time.advance(1);
            EXPECT_EQ(runs, 1);
        }
        // Once only, though both the frame and the time-out come.
        time.advance(Window::kLaunchFrameWaitMs);
        ASSERT_TRUE(testsupport::runPostedEvents());
        EXPECT_EQ(runs, 1);
        if (painted) {
            Window::afterLaunchFrame(&context, count);
            EXPECT_EQ(runs, 2) << "after the first frame it runs at once";
        }
    }
}
