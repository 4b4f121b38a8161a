// The whole application in this process against the sample server: welcome, sign-in, releases,
// programme menu, and a restart that signs in with the stored session.
#include "ShellJourney.h"

#include "SampleServer.h"
#include "account/QVSettingsViewController.h"
#include "app/QVMenuController.h"
#include "app/QVRootViewController.h"
#include "app/QVWelcomeViewController.h"
#include "signin/QVLoginViewController.h"
#include "core/store/CoreDataManager.h"
#include "library/QVCustomReleaseCell.h"
#include "library/QVReleasesViewController.h"
#include "platform/foundation/Files.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Wait.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>

using namespace shelltest;

namespace {

// Real time: the whole application runs as it would, timers and all.
using ShellEndToEndTest = ShellJourneyFixture;

} // namespace

TEST_F(ShellEndToEndTest, SignInBrowseProgrammesAndRestartWithTheStoredSession)
{
    const sample::Account account = api.instructor();

    // First start: nobody is signed in.
    launch(api.apiHost());
    auto *welcome = waitForTop<QVWelcomeViewController>();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome, delegate->welcomeViewController());

    signIn(welcome, account);

    auto *releases = waitForTop<QVReleasesViewController>();
    ASSERT_NE(releases, nullptr);
    EXPECT_EQ(releases, delegate->viewControllerReleases());
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), api.tokenFor(account.email));
    EXPECT_EQ(releases->intProgramId(), 4);
    EXPECT_EQ(releases->labelHeading()->text(), api.catalogue().findProgramme(4)->name);
    const QStringList resistance = newestFirst(api, 4);
    ASSERT_FALSE(resistance.isEmpty());
    EXPECT_EQ(shownClasses(releases), resistance);

    // The menu came up after the sign-in; it switches the programme.
    QVMenuController *menu = delegate->obj_QVMenuController();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->view()->geometry().top(), 0);
    struct Choice {
        int button;
        int programme;
    };
    for (const Choice &choice : {Choice{2, 6}, Choice{3, 5}}) {
        SCOPED_TRACE(choice.programme);
        delegate->ViewMenu();
        QTest::mouseClick(menu->buttons().at(choice.button), Qt::LeftButton);
        EXPECT_GT(menu->view()->geometry().top(), QVAppDelegate::getDevice().screen_height());
        EXPECT_EQ(releases->intProgramId(), choice.programme);
        EXPECT_EQ(releases->labelHeading()->text(), api.catalogue().findProgramme(choice.programme)->name);
        EXPECT_EQ(shownClasses(releases), newestFirst(api, choice.programme));
    }

    // A new start with the same data folder and keychain signs in with the stored session.
    delegate.reset();
    flushDeletes();
    api.clearRequests();
    launch(api.apiHost());
    EXPECT_EQ(delegate->window()->rootViewController(), static_cast<platform::ViewController *>(delegate->rootView()));
    auto *home = waitForTop<QVReleasesViewController>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home, delegate->viewControllerReleases());
    EXPECT_EQ(delegate->navigationControllerWelcome()->viewControllers(), QList<platform::ViewController *>{home});
    bool tokenSignIn = false;
    for (const sample::ReceivedRequest &request : api.requests())
        tokenSignIn |= request.path.endsWith(QStringLiteral("m/qz/auth.json"))
                       && request.fields.value(QStringLiteral("token")) == api.tokenFor(account.email);
    EXPECT_TRUE(tokenSignIn);
    ASSERT_TRUE(waitFor([&] { return shownClasses(home) == resistance; }));
    EXPECT_EQ(home->intProgramId(), 4);
}

// Sign-out from the menu's settings screen leaves a welcome screen alone on the page tree, and the
// next start shows the welcome screen again while the keychain keeps the member's names, also
// when the keychain could not remove the token.
TEST_F(ShellEndToEndTest, SignOutFromTheSettingsAndTheNextStartIsSignedOut)
{
    const sample::Account account = api.instructor();
    for (const bool removalFails : {false, true}) {
        SCOPED_TRACE(removalFails ? "the keychain refuses the removal" : "the keychain removes the token");
        launch(api.apiHost());
        auto *welcome = waitForTop<QVWelcomeViewController>();
        ASSERT_NE(welcome, nullptr);
        signIn(welcome, account);
        ASSERT_NE(waitForTop<QVReleasesViewController>(), nullptr);
        EXPECT_EQ(crash->userIdentifier(), account.email);

        QVMenuController *menu = delegate->obj_QVMenuController();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu->buttons().at(4), Qt::LeftButton);
        auto *settings = waitForTop<QVSettingsViewController>();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->firstNameLabel()->text(), account.firstName);
        EXPECT_EQ(settings->emailLabel()->text(), account.email);

        // A touch lifted outside the button signs nobody out and leaves it pale.
        platform::Button *signOut = settings->signOutButton();
        QTest::mousePress(signOut, Qt::LeftButton);
        QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(-20, -20), signOut->mapToGlobal(QPointF(-20, -20)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(signOut, &outside);
        EXPECT_NEAR(signOut->backgroundColor().alphaF(), 0.7, 0.01);
        EXPECT_EQ(waitForTop<QVSettingsViewController>(), settings);

        keychain->setFailing(removalFails);
        QTest::mouseClick(signOut, Qt::LeftButton);
        auto *fresh = waitForTop<QVWelcomeViewController>();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(delegate->navigationControllerWelcome()->viewControllers(), QList<platform::ViewController *>{fresh});
        EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), std::nullopt);
        EXPECT_EQ(crash->userIdentifier(), QString()) << "crash reports no longer name the member";

        // The next start finds what reached the keychain's storage.
        delegate.reset();
        flushDeletes();
        keychain->setFailing(false);
        keychain->reopen();
        EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")).has_value(), removalFails);
        api.clearRequests();
        launch(api.apiHost());
        auto *again = waitForTop<QVWelcomeViewController>();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(delegate->navigationControllerWelcome()->viewControllers().size(), 1);
        EXPECT_EQ(keychain->stringForKey(QStringLiteral("email")), account.email);
        EXPECT_EQ(keychain->stringForKey(QStringLiteral("fname")), account.firstName);
        for (const sample::ReceivedRequest &request : api.requests())
            EXPECT_FALSE(request.path.endsWith(QStringLiteral("m/qz/auth.json"))) << "no token sign-in";

        // That start removed the token left behind; the one after it has none either.
        ASSERT_TRUE(runPostedEvents());
        delegate.reset();
        flushDeletes();
        keychain->reopen();
        EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), std::nullopt);
    }
}
