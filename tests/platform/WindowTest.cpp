#include "support/UiTestSupport.h"

#include "support/FixedDeviceProfile.h"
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

} // namespace
