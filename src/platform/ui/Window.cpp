/*
 * Manages the one top-level window: a fixed-width widget with its root controller's view at the
 * bottom and overlays raised above it, plus a static pointer to the latest window constructed.
 * setRootViewController unhooks the old root, ending its appearance if it was appearing, then
 * installs the new one and runs its appearance only when the window is visible; makeKeyAndVisible
 * runs it later otherwise. Paint events set m_firstFrameShown, which afterFirstFrame and
 * afterLaunchFrame use to choose between queuing at once and waiting through afterDrawn.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewHelpers.h"

#include <QEvent>
#include <memory>
#include <utility>

namespace platform {

namespace {
QPointer<Window> &mainWindow()
{
    // A QPointer nulls itself when its window is destroyed, so main() then answers nullptr; each
    // constructor overwrites it.
    static QPointer<Window> window;
    return window;
}
} // namespace

Window::Window(int height, QWidget *parent)
    : QWidget(parent)
{
    // A height of 0 or less takes the device's screen height, e.g. Window(0) is 320 wide and as
    // tall as the screen.
    setFixedSize(kWidth, height > 0 ? height : screenHeight());
    setAttribute(Qt::WA_StyledBackground, false);
    mainWindow() = this;
}

Window::~Window()
{
    if (m_root) {
        // Both links are cleared before the controller is let go, so neither side points at the
        // other during its release.
        ViewController *root = m_root;
        m_root = nullptr;
        root->m_window = nullptr;
        root->releaseFromContainer();
    }
}

Window *Window::main()
{
    return mainWindow();
}

int Window::screenHeight()
{
    return DeviceProfile::shared().screenHeight();
}

void Window::setRootViewController(ViewController *controller)
{
    if (controller == m_root)
        return;
    if (ViewController *old = m_root) {
        m_root = nullptr;
        // Only a root that is appearing gets the end of its appearance; one never shown is just
        // let go.
        if (old->isAppearing()) {
            old->beginAppearance(false, false);
            old->endAppearance(false);
        }
        old->m_window = nullptr;
        old->releaseFromContainer();
    }
    if (!controller)
        return;
    controller->detachFromContainer();
    m_root = controller;
    controller->m_window = this;
    QWidget *view = controller->view();
    platform::addSubview(this, view);
    // platform::addSubview leaves a view hidden on purpose hidden; the root view is shown
    // regardless.
    view->show();
    view->setGeometry(rect());
    // addSubview raised it to the top, so it is lowered beneath every overlay.
    view->lower();
    // A hidden window defers the appearance to makeKeyAndVisible.
    if (isVisible()) {
        controller->beginAppearance(true, false);
        controller->endAppearance(false);
    }
}

ViewController *Window::rootViewController() const
{
    return m_root;
}

void Window::addSubview(QWidget *view)
{
    platform::addSubview(this, view);
    // Alerts stay above everything else on the window.
    if (!qobject_cast<AlertView *>(view)) {
        // Each visible alert on this window is raised again, so the new view ends up beneath them.
        for (AlertView *alert : AlertView::visibleAlerts()) {
            if (alert->parentWidget() == this)
                alert->raise();
        }
    }
}

QWidget *Window::viewWithTag(int tag) const
{
    const auto found = platform::subviewsWithTag(this, tag);
    return found.isEmpty() ? nullptr : found.first();
}

QList<QWidget *> Window::subviewsWithTag(int tag) const
{
    return platform::subviewsWithTag(this, tag);
}

void Window::makeKeyAndVisible()
{
    show();
    raise();
    activateWindow();
    // The check keeps a root that setRootViewController already made appear from appearing twice.
    if (m_root && !m_root->isAppearing()) {
        m_root->beginAppearance(true, false);
        m_root->endAppearance(false);
    }
}

void Window::afterFirstFrame(QObject *context, std::function<void()> fn)
{
    if (!context || !fn)
        return;
    // Once painted, the call is queued directly instead of through afterDrawn, which would force
    // one more repaint of a visible window.
    if (m_firstFrameShown)
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
    else
        afterDrawn(this, context, std::move(fn));
}

void Window::afterLaunchFrame(QObject *context, std::function<void()> fn)
{
    if (!context || !fn)
        return;
    Window *window = main();
    // Without a window waiting for its first frame, fn runs synchronously, before this call
    // returns.
    if (!window || !window->isVisible() || window->m_firstFrameShown) {
        fn();
        return;
    }
    // The frame wait and the timer both hold run; the first to fire empties the shared function,
    // so the other finds nothing, e.g. a frame at 120 ms runs fn and the 500 ms timer does
    // nothing.
    auto once = std::make_shared<std::function<void()>>(std::move(fn));
    auto run = [once] {
        if (*once)
            std::exchange(*once, {})();
    };
    window->afterFirstFrame(context, run);
    Scheduler::shared().after(kLaunchFrameWaitMs, context, run);
}

bool Window::event(QEvent *event)
{
    // The window's own paint event comes first in a frame; the calls waiting for it run on the
    // loop's next turn, once the frame is on the screen (afterDrawn).
    if (event->type() == QEvent::Paint)
        m_firstFrameShown = true;
    return QWidget::event(event);
}

void Window::forgetRoot(ViewController *controller)
{
    // Only a matching controller clears the root, so a stale one cannot clear a newer root.
    if (m_root == controller)
        m_root = nullptr;
}

} // namespace platform
