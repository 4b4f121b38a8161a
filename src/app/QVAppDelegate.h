#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "core/common/QVAppShell.h"

class BackgroundWatcher;
class CoreDataManager;
class Device;
class QVAPIMapper;
class QVAudioControllerBase;
class QVMenuController;
class QVReleasesViewController;
class QVRootViewController;
class QVWelcomeViewController;
struct Excersises;

namespace platform {
class LoaderOverlay;
class NavigationController;
class ReachabilityMonitor;
class SerialQueue;
class Timer;
class ViewController;
class Window;
struct Notification;
} // namespace platform

// The application delegate: starts the process, switches the window between its page trees and
// holds the state the screens share (current page tree, API client, releases screen, menu, audio
// player, class-screen cache, shared flags and images). One lives for the whole process; screens
// reach it through shared().
//
// Ownership: the delegate owns the window, the splash and first welcome screen, the menu, the
// audio player, the releases screen it holds and the class screens in its cache (all marked
// retained externally, so navigation controllers only take their views off). A held screen that
// is replaced or dropped goes to whichever container shows it at that moment, or is deleted.
class QVAppDelegate : public QObject, public QVAppShell {
public:
    // One entry of the class-screen cache: a class screen and its class id as decimal text.
    struct TrackingObject {
        QPointer<platform::ViewController> classScreen;
        QString classId;
    };

    explicit QVAppDelegate(QObject *parent = nullptr);
    ~QVAppDelegate() override;

    // The delegate made last (nullptr when none is alive).
    static QVAppDelegate *shared();
    // The build whose configuration is loaded at launch: "release".
    static QString buildType();

    // Makes the application's audio player; the playback screens install theirs. Without one,
    // showAudioPlayer() only stops the old player.
    using AudioControllerFactory = std::function<QVAudioControllerBase *()>;
    static void setAudioControllerFactory(AudioControllerFactory factory);
    // Installs the playback feature's screens: the audio player, and the routine screen that the
    // class screen's track rows open. Called at start-up, before launching.
    static void installPlaybackScreens();

    // Host (and optional path prefix) that replaces the configuration's API host, e.g. for the
    // demo's local server. Empty keeps the configuration's value. Set before launching.
    void setApiHostOverride(const QString &host) { m_apiHostOverride = host; }

    // --- start-up and page trees
    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions = {});
    void initializeApp();
    void checkAuthentication();
    void checkAutoLoginStatus(const platform::Notification &notification);
    void loadHomePage();
    void loadWelocomePage();
    void removeSplashScreenFromWindow();
    void registerForNetworkStateChanges();
    void alertUserOfNetworkStateChange(const platform::Notification &notification);

    // --- application life
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate() {}
    void applicationDidBecomeActive() {}
    void applicationWillResignActive() {}

    // --- remote notifications
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(int code, const QString &message);
    void didReceiveRemoteNotification(const QVariantMap &userInfo);
    // All four orientations (the screens themselves stay portrait).
    static int supportedInterfaceOrientationsForWindow();

    // --- overlays on the window
    void ViewMenu() override;
    void CloseMenu() override;
    // Brings up the player of `classId` at `trackIndex`: the current one when it already plays
    // that class and track, else a new one (the old one stops, "CURRENT-TRACK-STOPPED" first).
    void showAudioPlayer(qint64 classId, int trackIndex, const QList<Excersises> &arrayTracks) override;
    void CloseAudioPlayer() override;
    platform::ViewController *makeWelcomeScreen() override;

    // --- the class-screen cache (arrayOfTrackingObjects)
    const QList<TrackingObject> &arrayOfTrackingObjects() const { return m_trackingObjects; }
    // The first cached screen whose class id text equals that of `classId`; nullptr when none.
    platform::ViewController *findClassScreen(qint64 classId) const override;
    platform::ViewController *findClassScreen(const QString &classIdText) const override;
    // Appends [screen, classId as decimal text]; the cache keeps the screen alive from now on.
    void addClassScreen(platform::ViewController *classScreen, qint64 classId) override;
    // Removes the entry of `classScreen` (by identity).
    void dropClassScreen(platform::ViewController *classScreen) override;
    // Removes every entry (sign-out).
    void emptyClassScreens() override;

    // --- shared state
    platform::Window *window() const override;
    QVRootViewController *rootView() const;
    QVWelcomeViewController *welcomeViewController() const;
    platform::NavigationController *navigationControllerWelcome() const override;
    void setNavigationControllerWelcome(platform::NavigationController *navigationController);
    // The home tree's releases screen. The delegate calls on it: refreshView(nullptr) once, when
    // it makes it, and setIntProgramId(4) (loadHomePage); the menu calls setIntProgramId(id) then
    // resetClassWithNewValueWithID().
    QVReleasesViewController *viewControllerReleases() const;
    // The delegate keeps `releases` alive; a replaced one goes with its page tree.
    void setViewControllerReleases(platform::ViewController *releases) override;
    QVAPIMapper *apiMapper() const override { return m_apiMapper.get(); }
    // Puts another API client in place (tests, a client on another host).
    void setApiMapper(std::shared_ptr<QVAPIMapper> mapper) { m_apiMapper = std::move(mapper); }
    platform::ReachabilityMonitor *internetReachable() const;
    QVMenuController *obj_QVMenuController() const;
    QVAudioControllerBase *obj_QVAudioController() const override;
    // Sign-out drops the player's sound but keeps the object; this lets a caller forget it.
    void setObj_QVAudioController(QVAudioControllerBase *player);

    bool isEnteredBackground() const { return m_isEnteredBackground; }
    void setIsEnteredBackground(bool entered) { m_isEnteredBackground = entered; }
    // The loader overlay shown last.
    platform::LoaderOverlay *activityIndicatorView() const;
    // The object store the screens read.
    CoreDataManager &managedObjectContext() const;
    // The serial queue "com.lumenfold.quorvane.network".
    platform::SerialQueue &networkQueue() const { return *m_networkQueue; }

private:
    // The token a start or a return to the foreground signs in with (none without an API client).
    std::optional<QString> storedToken();
    void runLaunchBackgroundBlock(const QVariantMap &launchOptions);
    void scheduleInitializeApp();
    void autoLoginAnswered(const platform::Notification &notification);
    void watchApplicationState();
    void installPageTree(platform::NavigationController *navigationController);
    void watchAudioController(QVAudioControllerBase *player);
    void classDidEnd();
    int overlayTop() const;
    platform::Window *overlayWindow() const;
    static void letGo(platform::ViewController *controller);

    std::unique_ptr<platform::SerialQueue> m_networkQueue;
    std::unique_ptr<platform::Window> m_window;
    QPointer<QVRootViewController> m_rootView;
    QPointer<QVWelcomeViewController> m_welcomeViewController;
    QPointer<platform::NavigationController> m_navigationControllerWelcome;
    QPointer<platform::ViewController> m_viewControllerReleases; // a QVReleasesViewController
    std::shared_ptr<QVAPIMapper> m_apiMapper; // its deleter is fixed where it is made
    QPointer<platform::ReachabilityMonitor> m_internetReachable;
    QPointer<QVMenuController> m_menu;
    QPointer<QVAudioControllerBase> m_audioController;
    QList<TrackingObject> m_trackingObjects;
    bool m_isEnteredBackground = false;
    QPointer<BackgroundWatcher> m_backgroundWatcher;
    // One time-out per token sign-in still waiting for its answer, oldest first.
    QList<QPointer<platform::Timer>> m_autoLoginGuards;
    QString m_apiHostOverride;
};
