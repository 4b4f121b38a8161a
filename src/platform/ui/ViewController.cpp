/*
 * Runs the screen controller: its lazily built view, appearance hooks passed on to a child,
 * membership in a single container and full-screen presentation over the main window.
 * presentViewController and dismissViewController link a presenter and a presented controller
 * through m_presented/m_presenting. Each pair of hooks is driven as beginAppearance at once and
 * endAppearance when the slide finishes, or at once without animation. m_hiddenByPresented records
 * that a presentation hid the covered root, so that root gets its appearing hooks back on
 * dismissal or when the presented controller goes away. detachFromContainer only unlinks;
 * releaseFromContainer may also delete.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QWidget>

namespace platform {

namespace {
// Slide time in milliseconds, for both presenting and dismissing.
constexpr int kPresentMs = 400;

// The controller whose appearance a full-screen presentation from `controller` changes: the
// outermost navigation controller holding it, or the controller itself.
ViewController *appearanceRoot(ViewController *controller)
{
    ViewController *root = controller;
    // E.g. a screen in navigation controller A, which sits in navigation controller B, gives B.
    while (root->navigationController())
        root = root->navigationController();
    return root;
}
} // namespace

ViewController::ViewController(QObject *parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    if (m_presented) {
        // Links are cleared first, so the presented controller's later destruction finds no
        // presenter to reach back to.
        ViewController *presented = m_presented;
        m_presented = nullptr;
        presented->m_presenting = nullptr;
        presented->releaseFromContainer();
    }
    detachFromContainer();
    // The view goes with the controller; a view already deleted leaves the QPointer null.
    delete m_view.data();
}

QWidget *ViewController::view()
{
    // m_loadingView stops re-entry: view() called from inside loadView returns null instead of
    // recursing.
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        // An override that sets no view falls back to the plain default view.
        if (!m_view)
            ViewController::loadView();
        m_loadingView = false;
        // Called after the flag is cleared, so viewDidLoad may call view().
        viewDidLoad();
    }
    return m_view;
}

bool ViewController::isViewLoaded() const
{
    return !m_view.isNull();
}

void ViewController::setTitle(const QString &title)
{
    // An unchanged title emits nothing.
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(title);
}

NavigationController *ViewController::navigationController() const
{
    return m_navigationController;
}

ViewController *ViewController::presentingViewController() const
{
    return m_presenting;
}

ViewController *ViewController::presentedViewController() const
{
    return m_presented;
}

void ViewController::loadView()
{
    auto *view = new QWidget;
    view->resize(Window::kWidth, Window::main() ? Window::main()->height() : Window::screenHeight());
    setView(view);
}

void ViewController::viewDidLoad() {}

void ViewController::setView(QWidget *view)
{
    m_view = view;
}

void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

void ViewController::beginAppearance(bool appearing, bool animated)
{
    if (appearing) {
        // Repeats are skipped: viewWillAppear comes only from Disappeared or Disappearing,
        // viewWillDisappear only from Appearing or Appeared.
        if (isAppearing())
            return;
        m_appearance = Appearing;
        viewWillAppear(animated);
    } else {
        if (!isAppearing())
            return;
        m_appearance = Disappearing;
        viewWillDisappear(animated);
    }
    // The child starts the same transition after this controller's own hook.
    if (ViewController *child = childForAppearance())
        child->beginAppearance(appearing, animated);
}

void ViewController::endAppearance(bool animated)
{
    if (m_appearance == Appearing) {
        m_appearance = Appeared;
        viewDidAppear(animated);
    } else if (m_appearance == Disappearing) {
        m_appearance = Disappeared;
        viewDidDisappear(animated);
    } else {
        // Without a begun transition nothing happens, and the child is not reached either.
        return;
    }
    if (ViewController *child = childForAppearance())
        child->endAppearance(animated);
}

void ViewController::detachFromContainer()
{
    if (NavigationController *navigation = m_navigationController) {
        // Each link is cleared before its container is told, so calls back into this controller
        // find it already gone.
        m_navigationController = nullptr;
        navigation->forget(this);
    }
    if (Window *window = m_window) {
        m_window = nullptr;
        window->forgetRoot(this);
    }
    if (ViewController *presenting = m_presenting) {
        m_presenting = nullptr;
        // The presenter is unlinked only if it still points back here.
        if (presenting->m_presented == this) {
            presenting->m_presented = nullptr;
            // Gone without a dismissal: what it covered is on screen again.
            if (presenting->m_hiddenByPresented) {
                presenting->m_hiddenByPresented = false;
                ViewController *covered = appearanceRoot(presenting);
                // The covered root gets a complete, unanimated will/did pair at once.
                covered->beginAppearance(true, false);
                covered->endAppearance(false);
            }
        }
    }
    removeFromSuperview(m_view);
}

void ViewController::releaseFromContainer()
{
    m_navigationController = nullptr;
    m_window = nullptr;
    removeFromSuperview(m_view);
    // A controller retained externally only loses its view.
    if (!m_retainedExternally)
        deleteLater();
}

void ViewController::presentViewController(ViewController *controller, bool animated, std::function<void()> done)
{
    if (!controller || controller == this)
        return;
    Window *window = Window::main();
    if (m_presented || !window) {
        QV_LOG("not presenting %s: %s", controller->metaObject()->className(),
               m_presented ? "already presenting another screen" : "no window");
        // A refused controller that sits in no container is let go, so it is deleted unless
        // retained externally.
        if (!controller->m_navigationController && !controller->m_window && !controller->m_presenting)
            controller->releaseFromContainer();
        return;
    }
    // Taken out of its current container first, without being deleted.
    controller->detachFromContainer();
    m_presented = controller;
    controller->m_presenting = this;

    QWidget *view = controller->view();
    const QRect full = window->rect();
    window->addSubview(view);
    view->show();
    // Animated, it starts one full height below the window and slides up to cover it.
    view->setGeometry(animated ? full.translated(0, full.height()) : full);

    ViewController *covered = appearanceRoot(this);
    const bool coverAppearing = covered->isAppearing();
    // Only a covered root that was appearing is hidden, and only then does dismissal bring it
    // back.
    m_hiddenByPresented = coverAppearing;
    if (coverAppearing)
        covered->beginAppearance(false, animated);
    controller->beginAppearance(true, animated);

    // QPointers, so a controller deleted during the slide is skipped.
    auto finish = [presented = QPointer<ViewController>(controller), covered = QPointer<ViewController>(covered),
                   coverAppearing, animated, done = std::move(done)] {
        if (covered && coverAppearing)
            covered->endAppearance(animated);
        if (presented)
            presented->endAppearance(animated);
        if (done)
            done();
    };
    if (animated)
        Animator::shared().animate(view, full, kPresentMs, std::move(finish));
    else
        finish();
}

void ViewController::dismissViewController(bool animated, std::function<void()> done)
{
    // Works whether sent to the presenter or to the presented controller.
    ViewController *presenter = m_presented ? this : m_presenting.data();
    // With nothing presented, done runs at once.
    if (!presenter || !presenter->m_presented) {
        if (done)
            done();
        return;
    }
    ViewController *presented = presenter->m_presented;
    // Whatever the dismissed screen presents goes down with it, at once.
    if (presented->m_presented)
        presented->dismissViewController(false);
    // Any screen the dismissed one presents has been taken down without animation first.
    presenter->finishDismiss(presented, animated, std::move(done));
}

void ViewController::finishDismiss(ViewController *presented, bool animated, std::function<void()> done)
{
    m_presented = nullptr;
    presented->m_presenting = nullptr;
    ViewController *covered = appearanceRoot(this);
    const bool uncover = m_hiddenByPresented;
    m_hiddenByPresented = false;

    // The dismissed screen's viewWillDisappear comes before the covered root's viewWillAppear.
    presented->beginAppearance(false, animated);
    if (uncover)
        covered->beginAppearance(true, animated);

    auto finish = [presented = QPointer<ViewController>(presented), covered = QPointer<ViewController>(covered),
                   uncover, animated, done = std::move(done)] {
        if (presented) {
            presented->endAppearance(animated);
            // Let go only after its viewDidDisappear.
            presented->releaseFromContainer();
        }
        if (covered && uncover)
            covered->endAppearance(animated);
        if (done)
            done();
    };
    QWidget *view = presented->m_view;
    // A view without a parent cannot slide, so it finishes at once.
    if (animated && view && view->parentWidget()) {
        // Slides down by the parent's height, off its bottom edge.
        const QRect down = view->geometry().translated(0, view->parentWidget()->height());
        Animator::shared().animate(view, down, kPresentMs, std::move(finish));
    } else {
        finish();
    }
}

} // namespace platform
