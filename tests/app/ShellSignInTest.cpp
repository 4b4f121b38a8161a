// Start-up and return to the foreground with a stored session, and the sign-in form, against a
// local server.
#include "support/ShellFixture.h"

#include "ShellJourney.h"

#include "SampleServer.h"
#include "app/QVMenuController.h"
#include "app/QVRootViewController.h"
#include "app/QVWelcomeViewController.h"
#include "core/store/CoreDataManager.h"
#include "core/common/NotificationNames.h"
#include "library/QVReleasesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/Fetch.h"
#include "support/Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

using namespace shelltest;

namespace {

// A loopback port on which nothing listens.
int closedPort()
{
    // Lets the system choose a free loopback port, then closes it, so a connection to it is
    // refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// Matches the path by its ending, so the host and any prefix in front of the API path do not
// matter.
int countRequests(const sample::SampleServer &server, const QString &method, const QString &path)
{
    int count = 0;
    for (const sample::ReceivedRequest &request : server.requests())
        if (request.method == method && request.path.endsWith(path))
            ++count;
    return count;
}

// Every test here starts as a launch that is not the first one, with the alert record emptied so
// shownSinceReset sees only this test's alerts.
class ShellSignInTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        launchedBefore();
        platform::AlertView::resetRecord();
    }

    // Polls until the page tree exists and its first screen is the releases screen; returns false
    // if the wait ends first.
    bool waitForHomeTree()
    {
        return waitFor(
            [this] {
                platform::NavigationController *tree = delegate->navigationControllerWelcome();
                return tree && tree->viewControllers().value(0) == delegate->viewControllerReleases();
            });
    }

    // The home tree: the page tree is the window's root, holding only the releases screen for
    // programme 4, without a bar, and the menu shown at the top over it.
    void expectHomeTree()
    {
        platform::NavigationController *tree = delegate->navigationControllerWelcome();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(delegate->window()->rootViewController(), tree);
        QVReleasesViewController *releases = delegate->viewControllerReleases();
        ASSERT_NE(releases, nullptr);
        EXPECT_EQ(tree->viewControllers(), QList<platform::ViewController *>{releases});
        EXPECT_TRUE(tree->isNavigationBarHidden());
        // 4 is the programme the home page opens on; other tests set 6 on purpose to see whether
        // it is reset.
        EXPECT_EQ(releases->intProgramId(), 4);
        // The splash is gone and the menu lies over the releases.
        EXPECT_NE(delegate->rootView()->view()->parentWidget(), delegate->window());
        ASSERT_NE(delegate->obj_QVMenuController(), nullptr);
        EXPECT_EQ(delegate->obj_QVMenuController()->view()->geometry().topLeft(), QPoint(0, 0));
    }
};

} // namespace

// With a stored token and a refused connection, the splash stays until the failure and then gives
// way to the home tree anyway.
TEST_F(ShellSignInTest, StoredTokenWithoutNetworkShowsTheSplashThenTheHomeTree)
{
    storeToken(QStringLiteral("session-token"));
    launch(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
    // At first the splash controller is the root and no page tree exists yet.
    EXPECT_EQ(delegate->window()->rootViewController(), static_cast<platform::ViewController *>(delegate->rootView()));
    EXPECT_EQ(delegate->navigationControllerWelcome(), nullptr);

    ASSERT_TRUE(waitForHomeTree());
    expectHomeTree();
    // The failure carried no error body: nothing is shown.
    EXPECT_TRUE(platform::AlertView::shownSinceReset().isEmpty());
    // A failed connection keeps the stored token in the keychain.
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), QStringLiteral("session-token"));
}

TEST_F(ShellSignInTest, TheSplashEndsWhenTheServerNeverAnswers)
{
    // Accepts the connection and never answers a byte.
    QTcpServer silent;
    // The socket list holds each accepted connection so it stays open and the client keeps
    // waiting.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.append(silent.nextPendingConnection()); });

    storeToken(QStringLiteral("session-token"));
    launch(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    // Bytes waiting on the held socket show the sign-in request has been sent.
    ASSERT_TRUE(waitFor([&] { return !held.isEmpty() && held.first()->bytesAvailable() > 0; })); // the request is out
    EXPECT_EQ(delegate->window()->rootViewController(), static_cast<platform::ViewController *>(delegate->rootView()));

    // After 64 seconds the splash is still up; one more second ends it, so it gives up between 64
    // and 65 seconds.
    time->advance(64 * 1000);
    EXPECT_EQ(delegate->window()->rootViewController(), static_cast<platform::ViewController *>(delegate->rootView()));
    time->advance(1000);
    expectHomeTree();

    // The answer that comes after all is not acted on again.
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    QVReleasesViewController *releases = delegate->viewControllerReleases();
    // 6 marks the screen: a second home-page build would reset it to 4.
    releases->setIntProgramId(6);
    // Posting the sign-in status again stands for the late answer; neither the tree nor the marked
    // programme changes.
    platform::NotificationCenter::defaultCenter().post(qv::notification::AutoLoginStatus);
    EXPECT_EQ(delegate->navigationControllerWelcome(), tree);
    EXPECT_EQ(releases->intProgramId(), 6);
}

// Going to the background makes no request; coming back signs in once with the stored token and
// reloads the releases, with no new tree.
TEST_F(ShellSignInTest, ForegroundReturnSignsInAgainAndKeepsThePageTree)
{
    sample::SampleServer server;
    ASSERT_TRUE(server.start());
    const sample::Account account = server.instructor();
    storeToken(server.tokenFor(account.email));
    launch(server.apiHost());
    ASSERT_TRUE(waitForHomeTree());
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    QVReleasesViewController *releases = delegate->viewControllerReleases();
    // The menu is closed and its frame kept, to show later that the return does not move it.
    delegate->CloseMenu();
    const QRect menuFrame = delegate->obj_QVMenuController()->view()->geometry();
    // The releases load of the launch is waited for and then cleared, so the counts below cover
    // only the return to the foreground.
    ASSERT_TRUE(waitFor([&] { return countRequests(server, "GET", "m/qz/releases") == 1; }));
    server.clearRequests();

    delegate->window()->showMinimized();
    ASSERT_TRUE(waitFor([&] { return delegate->isEnteredBackground(); }));
    EXPECT_TRUE(server.requests().isEmpty());

    delegate->window()->showNormal();
    ASSERT_TRUE(waitFor([&] { return !delegate->isEnteredBackground(); }));
    // The sign-in POST goes out before the foreground wait ends; the releases GET follows later.
    EXPECT_EQ(countRequests(server, "POST", "m/qz/auth.json"), 1);
    ASSERT_TRUE(waitFor([&] { return countRequests(server, "GET", "m/qz/releases") == 1; }));
    for (const sample::ReceivedRequest &request : server.requests()) {
        if (request.path.endsWith(QStringLiteral("m/qz/auth.json"))) {
            // The sign-in sends the token as a form field, while the releases request carries it
            // as a header.
            EXPECT_EQ(request.fields.value(QStringLiteral("token")), server.tokenFor(account.email));
        }
        if (request.path.endsWith(QStringLiteral("m/qz/releases"))) {
            EXPECT_EQ(request.headers.value(QStringLiteral("token")), server.tokenFor(account.email));
        }
    }

    // The same tree, releases screen and menu frame show the return reused everything.
    EXPECT_EQ(delegate->navigationControllerWelcome(), tree);
    EXPECT_EQ(delegate->viewControllerReleases(), releases);
    EXPECT_EQ(tree->viewControllers(), QList<platform::ViewController *>{releases});
    EXPECT_EQ(delegate->obj_QVMenuController()->view()->geometry(), menuFrame);
}

// loadHomePage builds a new page tree around the existing releases screen, resets its programme to
// 4 and does not fetch the releases again.
TEST_F(ShellSignInTest, HomePageAgainReusesTheReleasesScreenWithoutARefresh)
{
    sample::SampleServer server;
    ASSERT_TRUE(server.start());
    storeToken(server.tokenFor(server.instructor().email));
    launch(server.apiHost());
    ASSERT_TRUE(waitForHomeTree());
    ASSERT_TRUE(waitFor([&] { return countRequests(server, "GET", "m/qz/releases") == 1; }));
    // QPointer turns null when its object is deleted, so the checks after flushDeletes can tell
    // what survived.
    QPointer<QVReleasesViewController> releases = delegate->viewControllerReleases();
    QPointer<platform::NavigationController> firstTree = delegate->navigationControllerWelcome();

    releases->setIntProgramId(6);
    delegate->loadHomePage();
    // Runs the deferred deletes so the replaced tree is really gone before it is checked.
    flushDeletes();
    ASSERT_TRUE(releases);
    EXPECT_EQ(delegate->viewControllerReleases(), releases);
    EXPECT_EQ(releases->intProgramId(), 4);
    EXPECT_FALSE(firstTree);
    expectHomeTree();
    // A later request answered shows that the loop and the server went on past the new tree.
    ASSERT_TRUE(testsupport::runPostedEvents());
    testsupport::fetch(QUrl(server.url(QStringLiteral("after-the-home-page"))));
    EXPECT_EQ(countRequests(server, "GET", "m/qz/releases"), 1);
}

namespace {

// Larger than the largest unsigned 64-bit value, so no 64-bit integer can hold it.
constexpr const char *kBeyond64Bits = "18446744073709551617";

// The sample releases answer with a number that fits no 64-bit integer as the id of a class of
// programme 4, as the id of one track and as the total time of the class `plainValueClass`.
QByteArray releasesWithNumbersBeyond64Bits(const sample::SampleServer &server, int plainValueClass)
{
    // QJsonValue cannot hold such a number, so a placeholder string is written instead and swapped
    // for the raw digits once the JSON is serialised.
    const QJsonValue big(QStringLiteral("@big@"));
    QJsonObject root = QJsonDocument::fromJson(server.catalogue().releasesJson(server.baseUrl())).object();
    QJsonArray programmes = root.value(QStringLiteral("releases")).toArray();
    for (qsizetype p = 0; p < programmes.size(); ++p) {
        QJsonObject programme = programmes[p].toObject();
        // Only programme 4 is changed; every other programme keeps the server's own answer.
        if (programme.value(QStringLiteral("id")).toInt() != 4)
            continue;
        QJsonArray classes = programme.value(QStringLiteral("list")).toArray();
        for (qsizetype c = 0; c < classes.size(); ++c) {
            QJsonObject aClass = classes[c].toObject();
            // Only the named class gets the huge total time and an extra routine with a huge track
            // id; the other classes are left as they are.
            if (aClass.value(QStringLiteral("id")).toInt() != plainValueClass)
                continue;
            aClass.insert(QStringLiteral("total_time"), big);
            QJsonArray routines = aClass.value(QStringLiteral("routines")).toArray();
            routines.append(
                QJsonObject{{QStringLiteral("track_id"), big}, {QStringLiteral("name"), QStringLiteral("lost")}});
            aClass.insert(QStringLiteral("routines"), routines);
            classes[c] = aClass;
        }
        // A whole extra class with a huge id goes in front; it should never be shown.
        classes.prepend(
            QJsonObject{{QStringLiteral("id"), big}, {QStringLiteral("name"), QStringLiteral("Unreadable")}});
        programme.insert(QStringLiteral("list"), classes);
        programmes[p] = programme;
    }
    root.insert(QStringLiteral("releases"), programmes);
    // Compact output writes the placeholder exactly as "\"@big@\"", so the replacement removes the
    // quotes too and leaves a bare JSON number.
    return QJsonDocument(root).toJson(QJsonDocument::Compact).replace("\"@big@\"", kBeyond64Bits);
}

using ShellSignInFormTest = ShellJourneyFixture;

} // namespace

// One unreadable number in the releases answer leaves out what it identifies, and only that: the
// member signed in on the form reaches the releases and the menu with every good class.
TEST_F(ShellSignInFormTest, ReleasesWithANumberBeyond64BitsStillReachTheMenu)
{
    // The first class of programme 4 in the catalogue carries the huge total time and track.
    const int plainValueClass = api.catalogue().findProgramme(4)->classes.first().id;
    sample::Script answer;
    answer.body = releasesWithNumbersBeyond64Bits(api, plainValueClass);
    // Checks that the replacement took place, so the test really sends the huge number.
    ASSERT_TRUE(answer.body.contains(kBeyond64Bits));
    // The scripted body replaces the server's usual releases answer.
    api.script(QStringLiteral("m/qz/releases"), answer);

    launch(api.apiHost());
    auto *welcome = waitForTop<QVWelcomeViewController>();
    ASSERT_NE(welcome, nullptr);
    signIn(welcome, api.instructor());

    auto *releases = waitForTop<QVReleasesViewController>();
    ASSERT_NE(releases, nullptr);
    // Matching the server's own newest-first list shows "Unreadable" was left out and the changed
    // class still appears.
    EXPECT_EQ(shownClasses(releases), newestFirst(api, 4));
    ASSERT_NE(delegate->obj_QVMenuController(), nullptr);
    EXPECT_EQ(delegate->obj_QVMenuController()->view()->geometry().top(), 0);

    CoreDataManager &store = CoreDataManager::instance();
    // The store keeps the id as text, hence QString::number.
    const QList<Classes> found =
        store.findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), QString::number(plainValueClass)));
    ASSERT_EQ(found.size(), 1);
    EXPECT_FALSE(found[0].total_time.has_value());
    // The stored exercises match the catalogue's track ids, so the extra routine with the huge id
    // was dropped.
    EXPECT_EQ(store.excersises_in_class(found[0]).size(), api.catalogue().findClass(plainValueClass)->trackIds.size());
}
