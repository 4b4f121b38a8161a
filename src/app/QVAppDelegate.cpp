/*
 * Runs the application's launch and holds the state that screens share.
 * didFinishLaunchingWithOptions configures services, creates the window with the splash root,
 * starts watching background state and schedules initializeApp for after the first frame.
 * initializeApp then installs the welcome tree or, with a stored token, signs in and installs the
 * home tree once the answer or a 65-second guard arrives. The delegate also owns the menu and
 * audio-player overlays it slides over the window, and a cache of class screens kept alive with
 * setRetainedExternally until letGo releases them. shared() reaches the instance while it lives.
 */
#include "app/QVAppDelegate.h"
#include "account/QVSettingsViewController.h"

#include "core/api/QVAPIMapper.h"
#include "app/BackgroundWatcher.h"
#include "core/common/QVAudioControllerBase.h"
#include "app/QVMenuController.h"
#include "app/QVRootViewController.h"
#include "app/QVWelcomeViewController.h"
#include "core/common/StorageKeys.h"
#include "core/services/ConfigKeys.h"
#include "core/services/SVConfigService.h"
#include "core/services/SVReachability.h"
#include "core/store/CoreDataManager.h"
#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "core/common/UtilityClass.h"
#include "library/ClassPages.h"
#include "library/QVReleasesViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/StartupTrace.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/services/AnalyticsRouter.h"
#include "platform/services/BackendClient.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/PushRegistration.h"
#include "playback/QVAudioController.h"
#include "playback/QVRoutineViewController.h"
#include "platform/services/ScreenDimming.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"


#include <QWidget>
#include <algorithm>

namespace {
// Set by the constructor; the destructor clears it only if it still points at the dying instance.
QVAppDelegate *g_shared = nullptr;
// Empty until setAudioControllerFactory is called; while it is empty, showAudioPlayer logs and
// shows nothing.
QVAppDelegate::AudioControllerFactory g_audioControllerFactory;

// Slide durations in milliseconds: the menu rises in 500 and drops in 300, and the player moves
// either way in 400.
constexpr int kMenuUpMs = 500;
constexpr int kMenuDownMs = 300;
constexpr int kAudioPlayerMs = 400;
// The program id set on the releases screen each time the home page loads.
constexpr int kHomeProgramId = 4;
// A token sign-in ends with its answer, or with the HTTP client's time-out (60 s without data).
// The splash must not outlive that even when a server trickles an answer for ever.
constexpr int kAutoLoginGuardMs = 65 * 1000;

// Takes the first screen of the kind off `stack`, from the root upwards.
template <typename Screen>
bool removeFirstOf(QList<platform::ViewController *> &stack)
{
    // Matches on the page's type with qobject_cast, which also rejects null entries.
    const auto it = std::find_if(stack.begin(), stack.end(),
                                 [](platform::ViewController *page) { return qobject_cast<Screen *>(page) != nullptr; });
    if (it == stack.end())
        return false;
    // Only that one entry leaves; later screens of the same kind stay.
    stack.erase(it);
    return true;
}
} // namespace

QVAppDelegate::QVAppDelegate(QObject *parent)
    : QObject(parent)
    , m_networkQueue(std::make_unique<platform::SerialQueue>(QStringLiteral("com.lumenfold.quorvane.network")))
{
    // The instance made last becomes the shared one.
    g_shared = this;
}

QVAppDelegate::~QVAppDelegate()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The guards are taken out of the list before deletion, so no time-out slot finds them. A
    // timer already deleted shows as a null QPointer, and deleting null does nothing.
    for (const QPointer<platform::Timer> &guard : std::exchange(m_autoLoginGuards, {}))
        delete guard.data();
    // Detaches the root first, so the window holds none of the controllers deleted below.
    if (m_window)
        m_window->setRootViewController(nullptr);
    // The class screens leave the cache before the other controllers are deleted.
    emptyClassScreens();
    delete m_audioController.data();
    delete m_menu.data();
    delete m_viewControllerReleases.data();
    delete m_welcomeViewController.data();
    delete m_rootView.data();
    delete m_navigationControllerWelcome.data();
    // Drops this owner's share only; the mapper lives on while another holder keeps it.
    m_apiMapper.reset();
    m_window.reset();
    m_networkQueue.reset(); // runs what is queued, then stops
    if (g_shared == this)
        g_shared = nullptr;
}

QVAppDelegate *QVAppDelegate::shared()
{
    return g_shared;
}

QString QVAppDelegate::buildType()
{
    return qv::BuildType;
}

void QVAppDelegate::setAudioControllerFactory(AudioControllerFactory factory)
{
    g_audioControllerFactory = std::move(factory);
}

void QVAppDelegate::installPlaybackScreens()
{
    setAudioControllerFactory([] { return new QVAudioController; });
    ClassPages::setRoutineFactory(&QVRoutineViewController::make);
}

// All four orientations, combined as a bit mask.
int QVAppDelegate::supportedInterfaceOrientationsForWindow()
{
    return Qt::PortraitOrientation | Qt::InvertedPortraitOrientation | Qt::LandscapeOrientation
           | Qt::InvertedLandscapeOrientation;
}

// ---------------------------------------------------------------------------------------------
// Launch

bool QVAppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    SVConfigService &config = SVConfigService::shared();
    // The build's config must be loaded before any key or setting below is read.
    config.loadConfigForBuild(buildType());
    config.setApiHostOverride(m_apiHostOverride);

    SVReachability::shared().reachability();

    platform::CrashReporter::shared().start(config.keyForService(qv::configKey::CrashReporter));

    int flushAt = 0;
    const QVariant flushSetting = config.settingForKey(qv::configSetting::AnalyticsFlushAt);
    // A setting that is missing, not a number, or zero leaves flushAt at 0.
    if (flushSetting.isValid() && flushSetting.toUInt() != 0)
        flushAt = int(flushSetting.toUInt());
    platform::AnalyticsRouter::shared().configure(config.keyForService(qv::configKey::AnalyticsWriteKey), flushAt);

    platform::BackendClient::shared().setApplicationId(config.keyForService(qv::configKey::BackendAppId),
                                                       config.keyForService(qv::configKey::BackendClientKey));

    platform::Log::start(config.keyForService(qv::configKey::BetaLog));

    // The keychain reads its entries without waiting for the answers; the first look at one
    // (initializeApp) waits for them, by which time the window is up.
    platform::Keychain::shared();
    platform::UserDefaults &defaults = platform::UserDefaults::shared();
    // The flag is false only on the first launch. It is written and synchronised at once, so the
    // token wipe below happens on that launch alone.
    if (!defaults.boolForKey(qv::preferenceKey::HasLaunchedOnce)) {
        defaults.setBool(qv::preferenceKey::HasLaunchedOnce, true);
        defaults.synchronize();
        // A session left in the keychain by an earlier installation is not used.
        platform::Keychain::shared().setString(qv::sessionKey::Token, std::nullopt);
    }

    // Runs on a worker, so the push registration and the tracking call do not hold up the window.
    runLaunchBackgroundBlock(launchOptions);
    platform::StartupTrace::mark("services started");

    platform::NotificationCenter::defaultCenter().addObserver(
        this, qv::notification::AutoLoginStatus,
        [this](const platform::Notification &notification) { autoLoginAnswered(notification); });

    // The main screen's bounds: 568 points on a 4-inch screen, else 480.
    m_window = std::make_unique<platform::Window>(getDevice().is_iphone5() ? 568 : 480);
    m_window->setAutoFillBackground(false);

    m_welcomeViewController = new QVWelcomeViewController;
    // Kept alive by the delegate rather than by a tree, so the same welcome screen outlives
    // page-tree swaps.
    m_welcomeViewController->setRetainedExternally(true);

    m_rootView = new QVRootViewController;
    m_rootView->setRetainedExternally(true);
    // The root controller is the splash until a page tree replaces it.
    m_rootView->setUp();
    m_window->setRootViewController(m_rootView);
    m_window->makeKeyAndVisible();
    // Called after makeKeyAndVisible, so the watcher finds the window already shown and takes
    // later hiding as a trip to the background.
    watchApplicationState();
    platform::StartupTrace::mark("window shown");

    // The store is opened and checked on a worker while the first frame is made (not earlier:
    // the splash picture is decoding until the window shows); the API client (initializeApp)
    // takes it from there, waiting only for what is left of that work.
    platform::Dispatch::background([] { CoreDataManager::sharedInstance(); });
    // The page-tree decision waits for the first frame; see scheduleInitializeApp.
    scheduleInitializeApp();
    return true;
}

void QVAppDelegate::scheduleInitializeApp()
{
    // initializeApp runs on the next turn of the loop once the splash is on screen, so that the
    // work of the decision (API client, keychain, network status, the page tree) comes after the
    // first frame rather than before it. The wait is bounded: a window that is never exposed
    // (started minimised, a display that shows nothing) must still get its page tree.
    platform::Window::afterLaunchFrame(this, [this] {
        platform::StartupTrace::mark("initializeApp scheduled");
        platform::Scheduler::shared().after(0, this, [this] { initializeApp(); });
    });
}

void QVAppDelegate::runLaunchBackgroundBlock(const QVariantMap &launchOptions)
{
    // A guarded pointer: push answers that arrive after the delegate is gone do nothing.
    QPointer<QVAppDelegate> self(this);
    platform::Dispatch::background([self, launchOptions] {
        platform::UserDefaults::shared().setBool(qv::preferenceKey::ShouldNotifyUserOfNetworkChanges, true);
        platform::BackendClient::shared().trackAppOpened(launchOptions);
        // The answers come on the main thread, where the delegate is looked at.
        platform::PushRegistration::shared().registerForRemoteNotifications(
            platform::PushRegistration::Badge | platform::PushRegistration::Sound | platform::PushRegistration::Alert,
            [self](const QByteArray &token) {
                if (self)
                    self->didRegisterForRemoteNotificationsWithDeviceToken(token);
            },
            [self](int code, const QString &message) {
                if (self)
                    self->didFailToRegisterForRemoteNotificationsWithError(code, message);
            });
        // Keeps the screen from dimming while the application runs.
        platform::ScreenDimming::shared().setIdleTimerDisabled(true);
    });
}

void QVAppDelegate::watchApplicationState()
{
    // Created once; a later call only points the existing watcher at the current window.
    if (!m_backgroundWatcher) {
        m_backgroundWatcher = new BackgroundWatcher(this);
        connect(m_backgroundWatcher, &BackgroundWatcher::didEnterBackground, this,
                &QVAppDelegate::applicationDidEnterBackground);
        connect(m_backgroundWatcher, &BackgroundWatcher::willEnterForeground, this,
                &QVAppDelegate::applicationWillEnterForeground);
    }
    m_backgroundWatcher->watch(m_window.get());
}

void QVAppDelegate::initializeApp()
{
    platform::StartupTrace::mark("initializeApp");
    registerForNetworkStateChanges();
    // Made once; a second initializeApp reuses the mapper and its stored token.
    if (!m_apiMapper)
        m_apiMapper = std::make_shared<QVAPIMapper>();
    setImg_bgAudioPlayer(QImage());
    // Each decision starts from an empty class-screen cache.
    emptyClassScreens();

    // With a stored token the splash stays until the sign-in answers or times out; without one the
    // welcome tree goes in at once.
    if (storedToken())
        checkAuthentication();
    else
        loadWelocomePage();
    platform::StartupTrace::mark("page tree decided");
}

void QVAppDelegate::registerForNetworkStateChanges()
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::kReachabilityChangedNotification,
        [this](const platform::Notification &notification) { alertUserOfNetworkStateChange(notification); });
    // The monitor is created and started on the first call only.
    if (!m_internetReachable) {
        m_internetReachable = platform::ReachabilityMonitor::forInternet(this);
        m_internetReachable->startNotifier();
    }
}

void QVAppDelegate::alertUserOfNetworkStateChange(const platform::Notification &)
{
    if (!platform::UserDefaults::shared().boolForKey(qv::preferenceKey::ShouldNotifyUserOfNetworkChanges))
        return;
    // The monitor is a main-thread object: its status is read here and handed to the queue.
    const int status = m_internetReachable ? m_internetReachable->currentStatus() : 0;
    m_networkQueue->async([status] { QV_LOG("Internet status %d", status); });
}

// ---------------------------------------------------------------------------------------------
// Token sign-in and page trees

std::optional<QString> QVAppDelegate::storedToken()
{
    // Before the mapper exists there is no token, so callers take the signed-out path.
    return m_apiMapper ? m_apiMapper->storedSessionToken() : std::nullopt;
}

void QVAppDelegate::checkAuthentication()
{
    const std::optional<QString> token = storedToken();
    if (!token)
        return;
    // Each sign-in waits for its answer at most this long; then the start-up goes on without it.
    auto *guard = new platform::Timer(this);
    // Guards queue in the order their sign-ins start; autoLoginAnswered takes the oldest, so each
    // answer pairs with the earliest sign-in still waiting.
    m_autoLoginGuards.append(guard);
    connect(guard, &platform::Timer::timeout, this, [this, guard] {
        // A guard already taken by an answer is not acted on again, because removeOne returns
        // false.
        if (!m_autoLoginGuards.removeOne(guard))
            return;
        guard->deleteLater();
        QV_LOG("The sign-in with the stored session got no answer in time");
        // A time-out is handled as an answer without user info, so the splash goes and the home
        // page loads anyway.
        checkAutoLoginStatus(platform::Notification{QString(qv::notification::AutoLoginStatus), {}, {}});
    });
    guard->start(kAutoLoginGuardMs, false);
    // The answer is expected as the AutoLoginStatus notification observed at launch.
    m_apiMapper->loginAuth(*token);
}

void QVAppDelegate::autoLoginAnswered(const platform::Notification &notification)
{
    // An answer that comes after its sign-in was given up has been acted on already.
    if (m_autoLoginGuards.isEmpty()) {
        QV_LOG("A late answer of the sign-in with the stored session is ignored");
        return;
    }
    // Example: a sign-in at launch and one on return to the foreground give two guards. The first
    // answer stops the older, the second the newer, and a third finds the list empty and is
    // ignored.
    QPointer<platform::Timer> guard = m_autoLoginGuards.takeFirst();
    if (guard) {
        guard->stop();
        guard->deleteLater();
    }
    checkAutoLoginStatus(notification);
}

void QVAppDelegate::checkAutoLoginStatus(const platform::Notification &)
{
    removeSplashScreenFromWindow();
    // If the application went to the background since the flag was last cleared, this answer only
    // removes the splash and clears the flag, and no home page loads.
    if (m_isEnteredBackground) {
        m_isEnteredBackground = false;
        return;
    }
    loadHomePage();
}

void QVAppDelegate::removeSplashScreenFromWindow()
{
    if (!m_rootView || !m_window)
        return;
    // The splash may be shown as the window's root controller or as a bare child widget of the
    // window; both cases are handled.
    if (m_window->rootViewController() == m_rootView)
        m_window->setRootViewController(nullptr);
    else if (m_rootView->isViewLoaded() && m_rootView->view()->parentWidget() == m_window.get())
        platform::removeFromSuperview(m_rootView->view());
}

void QVAppDelegate::loadHomePage()
{
    if (!m_window)
        return;
    // Clearing the root first takes away whatever tree or splash was there before the new tree
    // goes in.
    m_window->setRootViewController(nullptr);
    // The releases screen is made and refreshed only once; later home loads reuse it.
    if (!m_viewControllerReleases) {
        auto *releases = new QVReleasesViewController;
        setViewControllerReleases(releases);
        releases->refreshView(nullptr);
    }
    viewControllerReleases()->setIntProgramId(kHomeProgramId);
    // A new tree each time, rooted at the cached releases screen.
    installPageTree(new platform::NavigationController(m_viewControllerReleases));
    // The menu then slides up over the new home page.
    ViewMenu();
    m_window->makeKeyAndVisible();
}

void QVAppDelegate::loadWelocomePage()
{
    if (!m_window)
        return;
    m_window->setRootViewController(nullptr);
    installPageTree(new platform::NavigationController(m_welcomeViewController));
    m_window->makeKeyAndVisible();
}

void QVAppDelegate::installPageTree(platform::NavigationController *navigationController)
{
    // Every tree starts with its bar hidden and, whatever its root, becomes the tree that
    // navigationControllerWelcome() returns.
    navigationController->setNavigationBarHidden(true);
    m_navigationControllerWelcome = navigationController;
    m_window->setRootViewController(navigationController);
}

// ---------------------------------------------------------------------------------------------
// Background and foreground

void QVAppDelegate::applicationDidEnterBackground()
{
    // Only sets the flag; checkAutoLoginStatus reads and clears it.
    m_isEnteredBackground = true;
}

void QVAppDelegate::applicationWillEnterForeground()
{
    // Without a stored token a return does nothing. With one, a new sign-in with its own guard
    // starts and the releases are fetched again.
    const std::optional<QString> token = storedToken();
    if (!token)
        return;
    checkAuthentication();
    if (m_apiMapper)
        m_apiMapper->getReleasesData(*token, false);
}

// ---------------------------------------------------------------------------------------------
// Remote notifications

void QVAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    platform::BackendClient::shared().saveInstallationDeviceToken(deviceToken);
}

void QVAppDelegate::didFailToRegisterForRemoteNotificationsWithError(int code, const QString &message)
{
    // NotSupportedError gets a fixed message; any other failure logs the message it came with.
    if (code == platform::PushRegistration::NotSupportedError)
        QV_LOG("Push notifications don't work in the simulator!");
    else
        QV_LOG("didFailToRegisterForRemoteNotificationsWithError: %s", qPrintable(message));
}

void QVAppDelegate::didReceiveRemoteNotification(const QVariantMap &userInfo)
{
    platform::BackendClient::shared().handlePush(userInfo);
}

// ---------------------------------------------------------------------------------------------
// Overlays

platform::Window *QVAppDelegate::overlayWindow() const
{
    // Before launch (a screen shown on its own) the application's one window is the one made last.
    return m_window ? m_window.get() : platform::Window::main();
}

int QVAppDelegate::overlayTop() const
{
    // Before version 7 the overlays start 20 points down; from version 7 on, at the top.
    return Device::isVersion7OrLater() ? 0 : 20;
}

void QVAppDelegate::ViewMenu()
{
    if (!m_window)
        return;
    // The menu controller is made on first show and reused.
    if (!m_menu)
        m_menu = new QVMenuController;
    const int height = getDevice().screen_height();
    QWidget *menuView = m_menu->view();
    // Starts just below the screen and slides up to overlayTop; on a 568-point screen with version
    // 7 or later it moves from y 568 to y 0.
    menuView->setGeometry(0, height, 320, height);
    m_window->addSubview(menuView);
    platform::Animator::shared().animate(menuView, QRect(0, overlayTop(), 320, height), kMenuUpMs);
}

void QVAppDelegate::CloseMenu()
{
    if (!m_menu || !m_menu->isViewLoaded())
        return;
    const int height = getDevice().screen_height();
    // Slides to 20 points below the bottom edge; the view stays a child of the window.
    platform::Animator::shared().animate(m_menu->view(), QRect(0, height + 20, 320, height), kMenuDownMs);
}

void QVAppDelegate::showAudioPlayer(qint64 classId, int trackIndex, const QList<Excersises> &arrayTracks)
{
    const QString classIdText = QString::number(classId);
    // The player counts as the same only when both track index and class id match; then it is only
    // brought back on screen.
    const bool same = m_audioController && m_audioController->current_index() == trackIndex
                      && m_audioController->currentClassId() == classIdText;
    if (!same) {
        // Carries the old class id (absent when there is no player) and the old track index, which
        // is 0 when there is no player.
        QVariantMap stopped;
        if (m_audioController)
            stopped.insert(qv::notificationKey::ClassId, m_audioController->currentClassId());
        stopped.insert(qv::notificationKey::CurrentTrackId,
                       QString::number(m_audioController ? m_audioController->current_index() : 0));
        platform::NotificationCenter::defaultCenter().post(qv::notification::CurrentTrackStopped, stopped);
        // The member is cleared before the old player releases its sound, so the delegate no
        // longer hands it out; deleteLater removes it on a later turn.
        if (QVAudioControllerBase *old = m_audioController) {
            m_audioController = nullptr;
            old->releaseAudioPlayer();
            if (old->isViewLoaded())
                platform::removeFromSuperview(old->view());
            old->deleteLater();
        }
    }
    if (!m_audioController) {
        // Without a factory, or when the factory returns null, no player appears.
        if (!g_audioControllerFactory) {
            QV_LOG("No audio player is available");
            return;
        }
        QVAudioControllerBase *player = g_audioControllerFactory();
        if (!player)
            return;
        // Retained by the delegate, and its classEnded signal is connected.
        player->setRetainedExternally(true);
        m_audioController = player;
        watchAudioController(player);
        player->setCurrentClassId(classIdText);
        player->setCurrent_index(trackIndex);
        player->setArrayTracks(arrayTracks);
        player->SetUp();
    }
    platform::Window *appWindow = overlayWindow();
    if (!m_audioController || !appWindow)
        return;
    // Set on both paths, so a reused player also gets the current class, index and tracks.
    m_audioController->setCurrentClassId(classIdText);
    m_audioController->setCurrent_index(trackIndex);
    m_audioController->setArrayTracks(arrayTracks);

    QWidget *playerView = m_audioController->view();
    // Added to the window on every show before it slides to overlayTop.
    appWindow->addSubview(playerView);
    const int height = getDevice().screen_height();
    platform::Animator::shared().animate(playerView, QRect(0, overlayTop(), 320, height), kAudioPlayerMs);
}

platform::ViewController *QVAppDelegate::makeWelcomeScreen()
{
    return new QVWelcomeViewController;
}

void QVAppDelegate::CloseAudioPlayer()
{
    platform::Window *appWindow = overlayWindow();
    if (!m_audioController || !appWindow)
        return;
    QWidget *playerView = m_audioController->view();
    // Added again before sliding out, so the view is a child of the window while it moves.
    appWindow->addSubview(playerView);
    const int height = getDevice().screen_height();
    platform::Animator::shared().animate(playerView, QRect(0, height + 20, 320, height), kAudioPlayerMs);
}

void QVAppDelegate::watchAudioController(QVAudioControllerBase *player)
{
    // UniqueConnection keeps calls from both showAudioPlayer and setObj_QVAudioController from
    // connecting the same player twice.
    if (player)
        connect(player, &QVAudioControllerBase::classEnded, this, &QVAppDelegate::classDidEnd, Qt::UniqueConnection);
}

// At the end of a class the player closes, the first routine and the first settings screen leave
// the page tree, and the class opened last comes back when the releases list is on top.
void QVAppDelegate::classDidEnd()
{
    CloseAudioPlayer();
    platform::NavigationController *navigation = navigationControllerWelcome();
    if (!navigation)
        return;
    QList<platform::ViewController *> stack = navigation->viewControllers();
    // Each removal takes only the first such screen; the stack is rewritten, without animation,
    // only if something left it.
    const bool routine = removeFirstOf<QVRoutineViewController>(stack);
    const bool settings = removeFirstOf<QVSettingsViewController>(stack);
    if (routine || settings)
        navigation->setViewControllers(stack, false);
    platform::ViewController *lastOpened = findClassScreen(currentPushedClassID());
    // The last-opened class comes back only when the releases list is on top after the removals.
    if (lastOpened && qobject_cast<QVReleasesViewController *>(navigation->topViewController()))
        navigation->push(lastOpened, true);
}

// ---------------------------------------------------------------------------------------------
// The class-screen cache

platform::ViewController *QVAppDelegate::findClassScreen(qint64 classId) const
{
    // Ids are compared as decimal text, so 42 matches an entry stored as "42".
    return findClassScreen(QString::number(classId));
}

platform::ViewController *QVAppDelegate::findClassScreen(const QString &classIdText) const
{
    // The first match wins, so a class added twice returns its older screen.
    for (const TrackingObject &entry : m_trackingObjects)
        if (entry.classId == classIdText)
            return entry.classScreen;
    return nullptr;
}

void QVAppDelegate::addClassScreen(platform::ViewController *classScreen, qint64 classId)
{
    if (!classScreen)
        return;
    // The cache keeps the screen alive until dropClassScreen or emptyClassScreens lets it go.
    classScreen->setRetainedExternally(true);
    m_trackingObjects.append(TrackingObject{classScreen, QString::number(classId)});
}

void QVAppDelegate::dropClassScreen(platform::ViewController *classScreen)
{
    // Removes only the first entry for that screen; an unknown screen is left alone.
    for (qsizetype i = 0; i < m_trackingObjects.size(); ++i) {
        if (m_trackingObjects.at(i).classScreen == classScreen) {
            m_trackingObjects.removeAt(i);
            letGo(classScreen);
            return;
        }
    }
}

void QVAppDelegate::emptyClassScreens()
{
    // The member is emptied first, and the screens are then released from the copy.
    const QList<TrackingObject> entries = std::exchange(m_trackingObjects, {});
    for (const TrackingObject &entry : entries)
        letGo(entry.classScreen);
}

void QVAppDelegate::letGo(platform::ViewController *controller)
{
    if (!controller)
        return;
    // Dropping the retain means a tree that later lets the screen go can delete it.
    controller->setRetainedExternally(false);
    // A screen still on a page tree goes when the tree lets it go; any other goes now.
    if (!controller->navigationController() && !controller->presentingViewController())
        controller->deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Shared state

platform::Window *QVAppDelegate::window() const
{
    return m_window.get();
}

QVRootViewController *QVAppDelegate::rootView() const
{
    return m_rootView;
}

QVWelcomeViewController *QVAppDelegate::welcomeViewController() const
{
    return m_welcomeViewController;
}

platform::NavigationController *QVAppDelegate::navigationControllerWelcome() const
{
    return m_navigationControllerWelcome;
}

void QVAppDelegate::setNavigationControllerWelcome(platform::NavigationController *navigationController)
{
    m_navigationControllerWelcome = navigationController;
}

QVReleasesViewController *QVAppDelegate::viewControllerReleases() const
{
    // Null when the screen held is not a QVReleasesViewController.
    return qobject_cast<QVReleasesViewController *>(m_viewControllerReleases.data());
}

void QVAppDelegate::setViewControllerReleases(platform::ViewController *releases)
{
    platform::ViewController *screen = releases;
    // Setting the same screen again is a no-op, so it is never let go while it is still held.
    if (m_viewControllerReleases == screen)
        return;
    platform::ViewController *old = m_viewControllerReleases;
    m_viewControllerReleases = screen;
    if (screen)
        screen->setRetainedExternally(true);
    // The old screen is released after the new one is retained; a null old screen does nothing.
    letGo(old);
}

platform::ReachabilityMonitor *QVAppDelegate::internetReachable() const
{
    return m_internetReachable;
}

QVMenuController *QVAppDelegate::obj_QVMenuController() const
{
    return m_menu;
}

QVAudioControllerBase *QVAppDelegate::obj_QVAudioController() const
{
    return m_audioController;
}

void QVAppDelegate::setObj_QVAudioController(QVAudioControllerBase *player)
{
    // The previous player is replaced here without being released or deleted.
    m_audioController = player;
    watchAudioController(player);
}

platform::LoaderOverlay *QVAppDelegate::activityIndicatorView() const
{
    return UtilityClass::activityIndicatorView();
}

CoreDataManager &QVAppDelegate::managedObjectContext() const
{
    return CoreDataManager::instance();
}
