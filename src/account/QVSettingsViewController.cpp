/*
 * Shows the signed-in member's account page and carries out sign-out. The constructor paints a
 * white background. viewDidLoad hides the navigation bar, records SETTINGS_VIEWED and builds the
 * widgets, taking the first name and email from the keychain. Sign-out runs at most once per
 * controller and goes in order: it posts the stop-download notification, empties the shell's
 * class-screen cache, releases the audio player and removes mini-player footers, and clears the
 * session headers. It then disables the view and waits for QVAPIMapper::endSession before
 * replacing the page tree with a new welcome screen.
 */
#include "account/QVSettingsViewController.h"

#include "account/AccountLook.h"
#include "core/api/QVAPIMapper.h"
#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "core/common/QVAppShell.h"
#include "core/common/QVAudioControllerBase.h"
#include "core/common/StorageKeys.h"
#include "core/services/SVAnalyticsService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {
QString keychainText(QLatin1String key)
{
    // A key with no entry gives an empty string, so the label is just blank.
    return platform::Keychain::shared().stringForKey(key).value_or(QString());
}
} // namespace

QVSettingsViewController::QVSettingsViewController(QObject *parent)
    : platform::ViewController(parent)
{
    view();
    AccountLook::paintBackground(view(), Qt::white, 1);
}

void QVSettingsViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    if (platform::NavigationController *tree = AccountLook::pageTree(this))
        tree->setNavigationBarHidden(true);
    SVAnalyticsService::shared().screen(QStringLiteral("SETTINGS_VIEWED"));
    settingViewSetUp();
}

void QVSettingsViewController::settingViewSetUp()
{
    QWidget *root = view();
    // The title sits at y 26 on version 7 or later and at y 7 before.
    const bool modern = Device::isVersion7OrLater();
    QWidget *header = AccountLook::headerBar(root, 0.8);
    m_title = AccountLook::title(header, QStringLiteral("Settings"), modern ? QPoint(130, 26) : QPoint(130, 7));
    m_menuButton = AccountLook::headerButton(header, QStringLiteral("menu"));
    connect(m_menuButton, &platform::Button::clicked, this, &QVSettingsViewController::menuButtonFunc);

    // Both labels span the full 320-point width and are filled once, when the view is built; a
    // later keychain change does not update them.
    m_firstName = AccountLook::label(root, QRect(0, 170, 320, 40), keychainText(qv::sessionKey::FirstName), 28,
                                     Qt::black, 1);
    m_email = AccountLook::label(root, QRect(0, 200, 320, 40), keychainText(qv::sessionKey::Email), 16,
                                 QColor(127, 127, 127), 1);
    m_signOutButton = AccountLook::orangeButton(root, QRect(10, 370, 300, 40), QStringLiteral("Sign Out"), 18,
                                                [this] { signout(); });
    m_footer = AccountLook::label(root, QRect(0, 410, 320, 80),
                                  QStringLiteral("powered by Solvenda\nv%1 (%2)")
                                      .arg(platform::Bundle::version(), platform::Bundle::buildNumber()),
                                  14, QColor(127, 127, 127), 2);
}

void QVSettingsViewController::menuButtonFunc()
{
    // Pops this screen first, then asks the shell to show the menu.
    if (platform::NavigationController *tree = AccountLook::pageTree(this))
        tree->pop(true);
    if (QVAppShell *shell = QVAppShell::shared())
        shell->ViewMenu();
}

void QVSettingsViewController::signout()
{
    // Guards against a second tap while the keychain is still answering; the flag is never
    // cleared, so each controller signs out at most once.
    if (m_signingOut)
        return;
    m_signingOut = true;
    // The stop is posted before the class screens are forgotten, so those screens halt their
    // transfers while they still exist.
    stopDownLoadingInProgress();
    removeAllClassObjects();
    stopAudioPlayer();
    gotoLoginPage();
}

void QVSettingsViewController::stopDownLoadingInProgress()
{
    // Delivered at once: every class screen has stopped its transfer when this returns.
    platform::NotificationCenter::defaultCenter().post(qv::notification::TrackStopDownload);
}

void QVSettingsViewController::removeAllClassObjects()
{
    if (QVAppShell *shell = QVAppShell::shared())
        shell->emptyClassScreens();
}

void QVSettingsViewController::stopAudioPlayer()
{
    QVAppShell *shell = QVAppShell::shared();
    if (!shell)
        return;
    // The player object stays with the shell; its sound, its platform player and its timers go.
    if (QVAudioControllerBase *player = shell->obj_QVAudioController())
        player->releaseAudioPlayer();
    // Falls back to the main window when the shell has none.
    platform::Window *window = shell->window() ? shell->window() : platform::Window::main();
    if (window) {
        // Every widget tagged kTagMiniPlayer is detached now and deleted on a later turn of the
        // event loop.
        for (QWidget *footer : window->subviewsWithTag(kTagMiniPlayer)) {
            platform::removeFromSuperview(footer);
            footer->deleteLater();
        }
    }
}

void QVSettingsViewController::gotoLoginPage()
{
    // Guarded, since the tree may be gone by the time the keychain answers.
    QPointer<platform::NavigationController> tree = AccountLook::pageTree(this);
    // No later request may carry the signed-out member's token.
    QVAppShell *shell = QVAppShell::shared();
    if (shell && shell->apiMapper())
        shell->apiMapper()->clearSessionHeaders();
    // Signed out only once the token has left the keychain: until the keychain answers, this
    // screen stays and takes no touches, and the event loop runs on.
    view()->setEnabled(false);
    QObject *context = tree ? static_cast<QObject *>(tree.data()) : this;
    QVAPIMapper::endSession(context, [tree] {
        QVAppShell *shell = QVAppShell::shared();
        if (tree) {
            // Empties the stack without animation, then pushes a new welcome screen, which becomes
            // the only screen of the tree.
            tree->setViewControllers({}, false);
            if (shell)
                tree->push(shell->makeWelcomeScreen(), true);
        }
        // Tracked and logged even when the tree is gone or no shell exists.
        SVAnalyticsService::shared().track(QStringLiteral("SIGNOUT"));
        QV_LOG("The user has signed out");
    });
}
