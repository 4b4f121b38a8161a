/*
 * Helpers the screens share: one loader overlay, the device identifier text built from a
 * configured key, a once-per-installation flag and a blurred background picture. ShowLoader
 * replaces whatever g_loader holds, and HideLoader and activityIndicatorView act on that same
 * overlay. Because g_loader is a QPointer, it reads null once its overlay has been deleted, so the
 * later calls need no other bookkeeping.
 */
#include "core/common/UtilityClass.h"

#include "core/common/QVAppShell.h"
#include "core/services/ConfigKeys.h"
#include "core/services/SVConfigService.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/DeviceIdentifier.h"
#include "platform/ui/Blur.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LoaderOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <QTransform>

namespace {
// The overlay shown last; the application delegate's activity indicator view.
QPointer<platform::LoaderOverlay> g_loader;
} // namespace

QStringList UtilityClass::getSecurityDetails()
{
    // An empty key is only logged; the identifier is still asked for with it.
    const QString key = SVConfigService::shared().settingForKey(qv::configSetting::DeviceIdKey).toString();
    if (key.isEmpty())
        QV_LOG("no device identifier key in the configuration");
    const QString identifier = platform::DeviceIdentifier::shared().identifierForDomain(deviceIdentifierDomain(), key);
    // The list holds one element, "1:" followed by the identifier, for example "1:ABC" for
    // identifier "ABC".
    return {QStringLiteral("%1:%2").arg(QStringLiteral("1"), identifier)};
}

void UtilityClass::ShowLoader(const QString &text, platform::ViewController *screen)
{
    if (!screen)
        return;
    // An overlay left behind would keep taking every touch: the new one replaces it.
    if (g_loader) {
        // The old overlay is hidden and deleted once the event loop turns; g_loader is pointed at
        // the new one below.
        g_loader->hide(false);
        g_loader->deleteLater();
    }
    QWidget *view = screen->view();
    platform::Window *window = platform::Window::main();
    // The turned layout is used only when a main window exists; otherwise the overlay goes on the
    // screen's own view.
    if (screen->showsContentQuarterTurned() && window) {
        // Turned screens keep their widget upright and paint turned: the overlay lies on the
        // window, turned with them.
        g_loader = new platform::LoaderOverlay(QRect(QPoint(0, 0), window->size()), window);
        g_loader->setQuarterTurn(true);
        window->addSubview(g_loader);
    } else {
        // The overlay takes the view's geometry and is a child of the view. raise() puts it above
        // the view's other children.
        g_loader = new platform::LoaderOverlay(view, view);
        g_loader->raise();
    }
    g_loader->setText(text);
    g_loader->show(true);
}

void UtilityClass::HideLoader()
{
    if (g_loader)
        g_loader->hide(true);
}

bool UtilityClass::takeFirstShowing(const QString &flag)
{
    platform::UserDefaults &defaults = platform::UserDefaults::shared();
    // Once the flag is set, every later call for the same flag answers false.
    if (defaults.boolForKey(flag))
        return false;
    defaults.setBool(flag, true);
    // The flag is written to storage before returning, so it is in place before the caller shows
    // the overlay.
    defaults.synchronize();
    return true;
}

platform::LoaderOverlay *UtilityClass::activityIndicatorView()
{
    return g_loader;
}

void UtilityClass::showBlurredClassPicture(platform::ImageView *view)
{
    if (!view)
        return;
    QVAppShell *shell = QVAppShell::shared();
    // Without a shell, a null QImage is handed to the blur.
    const QImage picture = shell ? shell->img_bgAudioPlayer() : QImage();
    // The blur finishes later, so the guarded pointer lets the callback skip a view deleted in the
    // meantime.
    QPointer<platform::ImageView> target = view;
    platform::Blur::blurredAsync(picture, 5, view, [target](const QImage &blurred) {
        if (target)
            target->setImage(blurred);
    });
}
