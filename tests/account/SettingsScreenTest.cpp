// The settings screen's texts and its viewed event: the shell's doubles are all it needs.
#include "support/ShellFixture.h"

#include "account/QVSettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "support/OneLineText.h"

#include <QLabel>
#include <algorithm>
#include <memory>

using namespace shelltest;

namespace {

// Fixture on the shell's doubles: the keychain holds an e-mail address and a first name, and a
// shown window has a navigation controller over a plain view controller as its root.
class SettingsScreenTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The labels are checked right after construction, so these entries must be in place
        // before any settings screen is made.
        keychain->setString(QStringLiteral("email"), QStringLiteral("member@example.com"));
        keychain->setString(QStringLiteral("fname"), QStringLiteral("Ada"));
        window.makeKeyAndVisible();
        // The placeholder root gives a pushed settings screen a controller to pop back to.
        navigation = new platform::NavigationController(new platform::ViewController);
        window.setRootViewController(navigation);
    }
    void TearDown() override
    {
        // The root is cleared first, so the navigation tree is let go before the base fixture's
        // teardown runs.
        window.setRootViewController(nullptr);
        ShellFixture::TearDown();
    }

    // Counts the recorded analytics calls named SETTINGS_VIEWED.
    qsizetype viewedEvents() const
    {
        return std::count_if(analytics->calls().begin(), analytics->calls().end(),
                             [](const auto &call) { return call.name == QStringLiteral("SETTINGS_VIEWED"); });
    }

    platform::Window window{568};
    platform::NavigationController *navigation = nullptr;
};

TEST_F(SettingsScreenTest, ShowsTheKeychainNamesAndTheVersion)
{
    auto *settings = new QVSettingsViewController;
    EXPECT_EQ(settings->firstNameLabel()->text(), QStringLiteral("Ada"));
    EXPECT_EQ(settings->emailLabel()->text(), QStringLiteral("member@example.com"));
    EXPECT_EQ(settings->footerLabel()->text(),
              QStringLiteral("powered by Solvenda\nv%1 (%2)").arg(platform::Bundle::version(), platform::Bundle::buildNumber()));
    // Recorded once, when it is made, before anybody shows it.
    EXPECT_EQ(viewedEvents(), 1);
    // Pushing and popping the first screen adds no event; only constructing a second screen takes
    // the count to 2.
    navigation->push(settings, false);
    navigation->pop(false);
    navigation->push(new QVSettingsViewController, false);
    EXPECT_EQ(viewedEvents(), 2);

    // Missing entries leave their labels empty.
    keychain->setString(QStringLiteral("fname"), std::nullopt);
    // Setting std::nullopt removes an entry, so a screen made after this finds neither key.
    keychain->setString(QStringLiteral("email"), std::nullopt);
    auto *bare = new QVSettingsViewController;
    EXPECT_EQ(bare->firstNameLabel()->text(), QString());
    EXPECT_EQ(bare->emailLabel()->text(), QString());
    // This screen was never pushed, so the test deletes it itself.
    delete bare;
}

// The member's name and address, as the sign-in stored them, keep to their one-line frames.
class SettingsTextTest : public SettingsScreenTest, public ::testing::WithParamInterface<testsupport::OneLineCase> {};

TEST_P(SettingsTextTest, TheNameAndAddressKeepToTheirFrames)
{
    // Each case's text is stored under both keys, so one run checks both labels against the same
    // string.
    const QString text = GetParam().value();
    keychain->setString(QStringLiteral("fname"), text);
    keychain->setString(QStringLiteral("email"), text);
    // Never pushed, so the unique_ptr owns the screen and deletes it at the end of the test.
    std::unique_ptr<QVSettingsViewController> settings(new QVSettingsViewController);
    testsupport::expectOneLine(settings->firstNameLabel(), text, GetParam(), "first name");
    testsupport::expectOneLine(settings->emailLabel(), text, GetParam(), "e-mail address");
}

// PrintToStringParamName names each instance from the case's printed form.
INSTANTIATE_TEST_SUITE_P(Texts, SettingsTextTest, testsupport::oneLineCases(), ::testing::PrintToStringParamName());

} // namespace
