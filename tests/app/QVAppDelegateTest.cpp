// Start-up, page trees, the class-screen cache and the audio player's presenting.
#include "support/ShellFixture.h"

#include "app/BackgroundWatcher.h"
#include "core/common/QVAudioControllerBase.h"
#include "app/QVRootViewController.h"
#include "app/QVWelcomeViewController.h"
#include "account/QVSettingsViewController.h"
#include "library/QVClassViewController.h"
#include "library/QVReleasesViewController.h"
#include "playback/QVRoutineViewController.h"
#include "core/services/SVConfigService.h"
#include "core/store/CoreDataManager.h"
#include "core/store/Excersises.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QGuiApplication>
#include <functional>

using namespace shelltest;

namespace {

// Reads the whole log file as UTF-8; if the file cannot be opened it returns an empty string, so
// every contains() check on it simply fails.
QString logText()
{
    QFile file(platform::Log::filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An audio player that only remembers what the delegate asks of it.
class FakeAudioController : public QVAudioControllerBase {
public:
    QString currentClassId() const override { return m_classId; }
    void setCurrentClassId(const QString &classId) override { m_classId = classId; }
    int current_index() const override { return m_index; }
    void setCurrent_index(int index) override { m_index = index; }
    // Only the number of tracks is kept, which is all the audio-player test reads back.
    void setArrayTracks(const QList<Excersises> &tracks) override { trackCount = int(tracks.size()); }
    // Each call counts as one start. A player that is reused when it is shown again keeps a count
    // of 1 and stays playing.
    void SetUp() override
    {
        ++setUpCount;
        playing = true;
    }
    // Clears the playing flag. The tests check that flag to tell a player that was stopped from
    // one that was only moved off screen.
    void releaseAudioPlayer() override { playing = false; }

    int setUpCount = 0;
    int trackCount = 0;
    bool playing = false;

private:
    QString m_classId;
    // Stays -1 until the delegate sets an index, so a check for 2 proves the delegate passed the
    // track index on.
    int m_index = -1;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Launch

TEST_F(ShellFixture, LaunchStartsTheServicesWithTheConfiguredKeys)
{
    // The launch queues work on a worker thread, and that work posts results back to the main
    // thread. Both the worker wait and the posted-event run must finish before the service checks
    // below mean anything.
    launch();
    platform::Dispatch::waitForBackground();
    ASSERT_TRUE(runPostedEvents());

    SVConfigService &config = SVConfigService::shared();
    ASSERT_TRUE(config.model().has_value());
    // The crash reporter must be started exactly once, with the one key read from the
    // configuration.
    EXPECT_EQ(crash->startKeys(), QStringList{config.keyForService(QStringLiteral("crash_reporter"))});
    EXPECT_EQ(analytics->writeKey(), config.keyForService(QStringLiteral("analytics_write_key")));
    EXPECT_EQ(analytics->flushAt(), config.settingForKey(QStringLiteral("analytics_flush_at")).toInt());
    EXPECT_EQ(backend->appId(), config.keyForService(QStringLiteral("backend_app_id")));
    EXPECT_EQ(backend->clientKey(), config.keyForService(QStringLiteral("backend_client_key")));

    // The background block.
    EXPECT_TRUE(defaults->boolForKey(QStringLiteral("shouldNotifyUserOfNetworkChanges")));
    // Exactly one app opening is recorded. Its source field comes from the launch options the
    // fixture passes.
    ASSERT_EQ(backend->appOpenings().size(), 1);
    EXPECT_EQ(backend->appOpenings().first().value(QStringLiteral("source")), QStringLiteral("test"));
    EXPECT_EQ(push->requestedTypes(), QList<int>{7});
    EXPECT_EQ(dimming->calls(), QList<bool>{true});

    // Push answers.
    ASSERT_TRUE(push->fail(3010, QStringLiteral("not here")));
    EXPECT_TRUE(logText().contains(QStringLiteral("Push notifications don't work in the simulator!")));
    // The device token bytes must reach the backend unchanged, embedded zero-free two-byte value
    // included.
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(QByteArray("\x01\x02", 2));
    EXPECT_EQ(backend->savedTokens(), QList<QByteArray>{QByteArray("\x01\x02", 2)});
    // Any other registration failure logs its description after the method name.
    delegate->didFailToRegisterForRemoteNotificationsWithError(1, QStringLiteral("no route"));
    EXPECT_TRUE(logText().contains(QStringLiteral("didFailToRegisterForRemoteNotificationsWithError: no route")));
    delegate->didReceiveRemoteNotification({{QStringLiteral("aps"), 1}});
    EXPECT_EQ(backend->pushes().size(), 1);

    EXPECT_NE(delegate->internetReachable(), nullptr);
    EXPECT_EQ(delegate->networkQueue().label(), QStringLiteral("com.lumenfold.quorvane.network"));
}

TEST_F(ShellFixture, SplashShowsTheLaunchImageUntilTheNextTurn)
{
    // bounds is the screen height in points, version is the system version string, image is the
    // launch image expected and secondY is the y of the second splash image. For example, 568 on
    // "6.1" puts the second image at -20, while "7.0" puts it at 0.
    struct Case {
        int bounds;
        const char *version;
        QString image;
        int secondY;
    };
    for (const Case &c : {Case{480, "7.0", QStringLiteral("Default.png"), 0},
                          Case{568, "7.0", QStringLiteral("Default-568h.png"), 0},
                          Case{568, "6.1", QStringLiteral("Default-568h.png"), -20}}) {
        SCOPED_TRACE(QStringLiteral("%1 on %2").arg(c.bounds).arg(QLatin1String(c.version)).toStdString());
        useScreen(c.bounds, QLatin1String(c.version));
        // Read after useScreen so that the height is that of the case's screen, not of the one
        // before it.
        const int height = QVAppDelegate::getDevice().screen_height();
        // With false the launch leaves the splash as the window's root: no welcome page tree
        // exists yet, as the last check of the loop shows.
        launch({}, false);
        QVRootViewController *splash = delegate->rootView();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(delegate->window()->rootViewController(), splash);
        EXPECT_EQ(QVRootViewController::launchImageName(), c.image);
        const QList<QWidget *> images = platform::subviewsWithTag(splash->view(), QVRootViewController::kSplashImageTag);
        // The splash holds exactly two image views with the splash tag, and both must have an
        // image loaded.
        ASSERT_EQ(images.size(), 2);
        EXPECT_EQ(images.at(0)->geometry(), QRect(0, 0, 320, height));
        EXPECT_EQ(images.at(1)->geometry(), QRect(0, c.secondY, 320, height));
        for (QWidget *image : images)
            EXPECT_FALSE(static_cast<platform::ImageView *>(image)->image().isNull());
        EXPECT_EQ(delegate->navigationControllerWelcome(), nullptr);
        // Each case needs a new delegate, and flushDeletes runs the deferred deletions before the
        // next launch.
        delegate.reset();
        flushDeletes();
    }
}

TEST_F(ShellFixture, InitializeAppRunsOnTheTurnAfterTheSplashsFirstFrame)
{
    launchedBefore();
    // No store yet: the launch opens it on a worker, before initializeApp asks for it.
    CoreDataManager::install(nullptr);
    const QString storePath = platform::Files::documentPath(QStringLiteral("Quorvane.sqlite"));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(storePath + suffix);

    launch({}, false);
    platform::Window *window = delegate->window();
    // What the first frame shows.
    struct FirstPaint : QObject {
        platform::ViewController *root = nullptr;
        bool seen = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                root = static_cast<platform::Window *>(watched)->rootViewController();
            }
            return false;
        }
    } firstPaint;
    window->installEventFilter(&firstPaint);
    // Runs the timers that are due at once on the fake clock. apiMapper still being null shows
    // that initializeApp has not run yet.
    time->advance(0);
    EXPECT_EQ(delegate->apiMapper(), nullptr);
    EXPECT_EQ(delegate->internetReachable(), nullptr);
    platform::Dispatch::waitForBackground();
    EXPECT_TRUE(QFile::exists(storePath));

    // The first frame shows the splash; initializeApp comes on the turn after it.
    ASSERT_TRUE(testsupport::waitFor([window] { return window->hasShownFirstFrame(); }));
    window->removeEventFilter(&firstPaint);
    EXPECT_EQ(firstPaint.root, delegate->rootView());
    // Even after the events posted around the first frame have run, initializeApp has not run. It
    // runs on the zero-delay timer fired next.
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(delegate->apiMapper(), nullptr);
    time->advance(0);
    EXPECT_NE(delegate->apiMapper(), nullptr);
    EXPECT_NE(delegate->internetReachable(), nullptr);
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(window->rootViewController(), tree);

    // The wait's time-out later starts nothing again.
    time->advance(1000);
    EXPECT_EQ(delegate->navigationControllerWelcome(), tree);
    delegate.reset();
    flushDeletes();
    // Removes the store this launch opened so that it does not carry over into later tests.
    CoreDataManager::install(nullptr);
}

TEST_F(ShellFixture, AWindowThatShowsNoFrameGetsItsPageTreeAfterHalfASecond)
{
    launchedBefore();
    launch({}, false);
    // At 499 ms the fallback has not fired and the splash is still the root. One more millisecond
    // reaches 500 ms, and the page tree replaces the splash.
    time->advance(499);
    EXPECT_EQ(delegate->apiMapper(), nullptr);
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->rootView());
    time->advance(1);
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(delegate->window()->rootViewController(), tree);

    // A frame that comes after that schedules nothing more.
    platform::Window *window = delegate->window();
    ASSERT_TRUE(testsupport::waitFor([window] { return window->hasShownFirstFrame(); }));
    // A first frame that arrives after the fallback, and the zero-delay timers after it, leave the
    // same page tree in place.
    ASSERT_TRUE(testsupport::runPostedEvents());
    time->advance(0);
    EXPECT_EQ(delegate->navigationControllerWelcome(), tree);
}

TEST_F(ShellFixture, WithoutATokenTheWelcomeTreeIsShown)
{
    struct Case {
        const char *name;
        bool launchedBefore;
        bool tokenStored;
    };
    // On the first launch a token left by an earlier installation is dropped.
    for (const Case &c : {Case{"first launch, stale token", false, true}, Case{"no token", true, false}}) {
        SCOPED_TRACE(c.name);
        // Case one is a first launch with a stale token stored, and that token must be removed.
        // Case two is a later launch with no token. Both end with no token and the launched flag
        // set.
        defaults->setBool(QStringLiteral("HasLaunchedOnce"), c.launchedBefore);
        if (c.tokenStored)
            storeToken(QStringLiteral("stale-token"));
        launch();

        EXPECT_FALSE(keychain->stringForKey(QStringLiteral("token")).has_value());
        EXPECT_TRUE(defaults->boolForKey(QStringLiteral("HasLaunchedOnce")));
        platform::NavigationController *tree = delegate->navigationControllerWelcome();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(delegate->window()->rootViewController(), tree);
        EXPECT_EQ(tree->viewControllers(), QList<platform::ViewController *>{delegate->welcomeViewController()});
        EXPECT_TRUE(tree->isNavigationBarHidden());
        // Without a sign-in no menu is made, no background image is set for the audio player and
        // the class-screen cache is empty.
        EXPECT_EQ(delegate->obj_QVMenuController(), nullptr);
        EXPECT_TRUE(delegate->img_bgAudioPlayer().isNull());
        EXPECT_TRUE(delegate->arrayOfTrackingObjects().isEmpty());
        delegate.reset();
        flushDeletes();
    }
}

TEST_F(ShellFixture, NetworkChangesAreHandedToTheSerialQueueOnlyWhileTheFlagIsOn)
{
    launch();
    platform::Dispatch::waitForBackground();
    // The change is logged from the network queue, so the test waits for that queue to go idle
    // before reading the log.
    network->change(1);
    delegate->networkQueue().waitForIdle();
    EXPECT_TRUE(logText().contains(QStringLiteral("Internet status 1")));

    // With the flag off, a change must not reach the queue, so no log line for status 0 appears.
    defaults->setBool(QStringLiteral("shouldNotifyUserOfNetworkChanges"), false);
    network->change(0);
    delegate->networkQueue().waitForIdle();
    EXPECT_FALSE(logText().contains(QStringLiteral("Internet status 0")));
}

// ---------------------------------------------------------------------------------------------
// Background and foreground

TEST_F(ShellFixture, BackgroundIsTheWindowMinimisedOrHiddenOrTheApplicationSuspended)
{
    launchedBefore();
    launch();
    platform::Window *window = delegate->window();
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    // What the platform reports when the application changes state (a phone, not this desktop).
    auto applicationState = [](Qt::ApplicationState state) {
        emit qGuiApp->applicationStateChanged(state);
    };

    struct Case {
        const char *name;
        std::function<void()> leave;
        std::function<void()> back;
        bool background;
    };
    // Losing focus is the one case that is not background. Minimising, hiding and suspending all
    // are.
    const QList<Case> cases{
        {"focus lost", [&] { applicationState(Qt::ApplicationInactive); },
         [&] { applicationState(Qt::ApplicationActive); }, false},
        {"minimised", [&] { window->showMinimized(); }, [&] { window->showNormal(); }, true},
        {"hidden", [&] { window->hide(); }, [&] { window->show(); }, true},
        {"suspended", [&] { applicationState(Qt::ApplicationSuspended); },
         [&] { applicationState(Qt::ApplicationActive); }, true},
    };
    // The watcher under the delegate: its state says when a change has been taken in.
    auto *watcher = delegate->findChild<BackgroundWatcher *>();
    ASSERT_NE(watcher, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case so that a flag left by the previous case cannot pass as this
        // one's.
        delegate->setIsEnteredBackground(false);
        c.leave();
        ASSERT_TRUE(runPostedEvents());
        // Waits on the watcher's own state instead of a fixed delay, then checks that the delegate
        // took the same state in.
        ASSERT_TRUE(waitFor([&] { return watcher->isInBackground() == c.background; }));
        EXPECT_EQ(delegate->isEnteredBackground(), c.background);
        c.back();
        ASSERT_TRUE(waitFor([&] { return !watcher->isInBackground(); }));
        // Without a token nothing is asked on the return: the flag stays until a token sign-in.
        EXPECT_EQ(delegate->isEnteredBackground(), c.background);
        EXPECT_EQ(delegate->navigationControllerWelcome(), tree);
    }
}

// ---------------------------------------------------------------------------------------------
// The class-screen cache

TEST_F(ShellFixture, ClassScreenCacheFindsAddsDropsAndEmpties)
{
    launchedBefore();
    launch();
    QPointer<platform::ViewController> first = new platform::ViewController;
    QPointer<platform::ViewController> second = new platform::ViewController;
    QPointer<platform::ViewController> shown = new platform::ViewController;
    // The cache is keyed by class id. Lookups by number and by string find the same screen, and an
    // unknown id gives null.
    delegate->addClassScreen(first, 12);
    delegate->addClassScreen(second, 15);
    delegate->addClassScreen(shown, 7);

    EXPECT_EQ(delegate->findClassScreen(12), first);
    EXPECT_EQ(delegate->findClassScreen(QStringLiteral("15")), second);
    EXPECT_EQ(delegate->findClassScreen(99), nullptr);
    // Entries keep the order they were added in, so the second screen added, class 15, is at index
    // 1.
    EXPECT_EQ(delegate->arrayOfTrackingObjects().at(1).classId, QStringLiteral("15"));

    // A cached screen popped off its page tree stays alive.
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    tree->push(shown, false);
    tree->pop(false);
    flushDeletes();
    ASSERT_TRUE(shown);

    // Dropping deletes the screen after the event loop turns, which is why flushDeletes must run
    // before the pointer is checked.
    delegate->dropClassScreen(first);
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(delegate->findClassScreen(12), nullptr);
    EXPECT_EQ(delegate->findClassScreen(15), second);

    // A screen on the page tree when the cache empties goes with the tree, not before.
    tree->push(shown, false);
    // Emptying clears every entry and deletes the screens that are off the tree. The screen still
    // on the tree survives until it is popped.
    delegate->emptyClassScreens();
    flushDeletes();
    EXPECT_TRUE(delegate->arrayOfTrackingObjects().isEmpty());
    EXPECT_FALSE(second);
    ASSERT_TRUE(shown);
    EXPECT_EQ(tree->topViewController(), shown);
    tree->pop(false);
    flushDeletes();
    EXPECT_FALSE(shown);
}

// ---------------------------------------------------------------------------------------------
// The audio player

TEST_F(ShellFixture, ShowAudioPlayerStopsTheOldPlayerOnlyForAnotherClassOrTrack)
{
    launchedBefore();
    launch();
    QList<FakeAudioController *> made;
    // Every player the delegate asks for is made here and kept in made, so the test can count new
    // players and inspect old ones.
    QVAppDelegate::setAudioControllerFactory([&made] {
        made.append(new FakeAudioController);
        return made.last();
    });
    QList<QVariant> stopped;
    QObject observer;
    // Collects the object of each track-stopped notification, in order.
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("CURRENT-TRACK-STOPPED"),
        [&stopped](const platform::Notification &n) { stopped.append(n.object); });
    // Three default tracks; the player only keeps their count.
    const QList<Excersises> tracks(3);
    const int height = QVAppDelegate::getDevice().screen_height();

    // The first player of the process: only the track id "0".
    delegate->showAudioPlayer(15, 0, tracks);
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_EQ(stopped.at(0).toMap(), (QVariantMap{{QStringLiteral("CURRENT-TRACK-ID"), QStringLiteral("0")}}));
    ASSERT_EQ(made.size(), 1);
    QPointer<FakeAudioController> first = made.at(0);
    EXPECT_EQ(first->setUpCount, 1);
    EXPECT_EQ(first->currentClassId(), QStringLiteral("15"));
    EXPECT_EQ(first->trackCount, 3);
    EXPECT_EQ(first->view()->parentWidget(), delegate->window());
    EXPECT_EQ(first->view()->geometry(), QRect(0, 0, 320, height));

    // Down and up again with the same class and track: the same player, not restarted.
    delegate->CloseAudioPlayer();
    EXPECT_EQ(first->view()->geometry(), QRect(0, height + 20, 320, height));
    // The same class and track must bring the same player back up, with no stop notification, no
    // new player and no second start.
    delegate->showAudioPlayer(15, 0, tracks);
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_EQ(made.size(), 1);
    EXPECT_EQ(first->setUpCount, 1);
    EXPECT_TRUE(first->playing);
    EXPECT_EQ(first->view()->geometry(), QRect(0, 0, 320, height));

    // Class 12, track 0: the old player's class and track are told, then it stops.
    delegate->showAudioPlayer(12, 0, tracks);
    ASSERT_EQ(stopped.size(), 2);
    EXPECT_EQ(stopped.at(1).toMap(), (QVariantMap{{QStringLiteral("CLASS-ID"), QStringLiteral("15")},
                                                 {QStringLiteral("CURRENT-TRACK-ID"), QStringLiteral("0")}}));
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(delegate->obj_QVAudioController(), made.at(1));
    EXPECT_EQ(made.at(1)->currentClassId(), QStringLiteral("12"));
    // The old player is deleted after the event loop turns. The QPointer going null proves it.
    flushDeletes();
    EXPECT_FALSE(first);

    // Another track of the same class is another player too.
    delegate->showAudioPlayer(12, 2, tracks);
    ASSERT_EQ(stopped.size(), 3);
    // The notification names the old player's track, index 0, not the new one's.
    EXPECT_EQ(stopped.at(2).toMap().value(QStringLiteral("CURRENT-TRACK-ID")), QStringLiteral("0"));
    EXPECT_EQ(made.size(), 3);
    EXPECT_EQ(made.at(2)->current_index(), 2);

    // Restores the default factory so that later tests do not call a lambda that holds a reference
    // to this test's local list.
    QVAppDelegate::setAudioControllerFactory({});
}

// The end of a class closes the player, takes the first routine and the first settings screen off
// the page tree and opens the class opened last when the releases list is then on top.
TEST_F(ShellFixture, TheEndOfAClassPutsThePageTreeBack)
{
    struct Case {
        const char *name;
        QStringList stack;    // above the releases screen: "class", "routine", "settings"
        QStringList expected; // after the end, the releases screen included
    };
    const Case cases[] = {
        {"routine and settings over the list", {"routine", "settings"}, {"releases", "class"}},
        {"over the class screen", {"class", "routine", "settings"}, {"releases", "class"}},
        {"two routines", {"routine", "settings", "routine"}, {"releases", "routine"}},
        {"nothing to take off", {}, {"releases", "class"}},
    };
    launchedBefore();
    launch();
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    ASSERT_NE(tree, nullptr);
    // Set straight on the delegate rather than made by the factory, so its classEnded signal can
    // be emitted by hand.
    auto *player = new FakeAudioController;
    delegate->setObj_QVAudioController(player);
    const int height = QVAppDelegate::getDevice().screen_height();
    auto *releases = new QVReleasesViewController;
    auto *classScreen = new QVClassViewController;
    // The class screen is cached and marked as the class pushed last, so that the end of a class
    // can find it again.
    classScreen->setCurrentClassId(15);
    delegate->addClassScreen(classScreen, 15);
    delegate->setCurrentPushedClassID(15);
    // Turns a stack into names for comparison. Any screen that is none of the four kinds shows up
    // as "other".
    const auto names = [&](const QList<platform::ViewController *> &stack) {
        QStringList out;
        for (platform::ViewController *screen : stack)
            out << (screen == releases                                        ? "releases"
                    : screen == classScreen                                   ? "class"
                    : qobject_cast<QVRoutineViewController *>(screen)  ? "routine"
                    : qobject_cast<QVSettingsViewController *>(screen) ? "settings"
                                                                              : "other");
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<platform::ViewController *> stack{releases};
        for (const QString &name : c.stack) {
            if (name == "class")
                stack << classScreen;
            else if (name == "routine")
                stack << new QVRoutineViewController;
            else
                stack << new QVSettingsViewController;
        }
        tree->setViewControllers(stack, false);

        // In "two routines" only the first routine and first settings screen go. The second
        // routine stays on top, so the class screen is not opened over it.
        emit player->classEnded();
        EXPECT_EQ(names(tree->viewControllers()), c.expected);
        EXPECT_EQ(player->view()->geometry(), QRect(0, height + 20, 320, height));
        // Puts the tree back to the releases screen alone, and runs the deferred deletions, before
        // the next case.
        tree->setViewControllers({releases}, false);
        flushDeletes();
    }
    // The delegate's pointer is cleared before the player is deleted, so the delegate never holds
    // a deleted player.
    delegate->setObj_QVAudioController(nullptr);
    delete player;
}
