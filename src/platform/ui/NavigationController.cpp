/*
 * Keeps a stack of screens and shows the top one's view at the full size of its own root view,
 * under a bar with a back button and the top's title. Every stack change goes through changeStack,
 * which first ends any running slide and rewrites m_stack. It then either settles at once, or
 * records a Transition and slides both views with Animator until finishTransition hides the old
 * view, sends the end hooks and lets go of controllers no longer on the stack. m_stack holds
 * QPointers, so a deleted controller reads as null; viewControllers() and topViewController() skip
 * those, and forget() removes one that leaves.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QWidget>

namespace platform {

namespace {
// The navigation controller's root view: keeps the screens' views at its full size.
class NavigationView : public QWidget {
public:
    // loadView sets it so that each resize re-fits the screens' views and the bar.
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

// Drops entries whose controller has been deleted and keeps the order.
QList<ViewController *> unguarded(const QList<QPointer<ViewController>> &list)
{
    QList<ViewController *> result;
    for (const auto &controller : list) {
        if (controller)
            result.append(controller);
    }
    return result;
}
} // namespace

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent)
{
    if (root)
        setViewControllers({root}, false);
}

NavigationController::~NavigationController()
{
    m_transition.reset();
    // m_stack is emptied before the loop, so it is already empty while each controller is
    // released.
    const auto stack = unguarded(m_stack);
    m_stack.clear();
    for (ViewController *controller : stack) {
        // A controller that has moved to another container is left alone.
        if (controller->m_navigationController == this)
            controller->releaseFromContainer();
    }
}

void NavigationController::push(ViewController *controller, bool animated)
{
    if (!controller || controller == this)
        return;
    auto stack = viewControllers();
    if (stack.contains(controller)) {
        QV_LOG("%s is already on the stack", controller->metaObject()->className());
        return;
    }
    stack.append(controller);
    changeStack(stack, animated, false);
}

ViewController *NavigationController::pop(bool animated)
{
    auto stack = viewControllers();
    // The root is never popped: with fewer than two entries nothing changes and null is returned.
    if (stack.size() < 2)
        return nullptr;
    ViewController *popped = stack.takeLast();
    changeStack(stack, animated, true);
    return popped;
}

QList<ViewController *> NavigationController::popToRoot(bool animated)
{
    auto stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return popTo(stack.first(), animated);
}

QList<ViewController *> NavigationController::popTo(ViewController *controller, bool animated)
{
    auto stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    if (index < 0)
        return {};
    // With stack [A, B, C], popTo(A) finds index 0, returns [B, C] and keeps [A]; popping to the
    // top changes nothing.
    const auto popped = stack.mid(index + 1);
    if (popped.isEmpty())
        return {};
    changeStack(stack.mid(0, index + 1), animated, true);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    QList<ViewController *> stack;
    for (ViewController *controller : controllers) {
        if (controller && controller != this && !stack.contains(controller))
            stack.append(controller);
    }
    // Replacing the stack slides like a push, unless the new top was already below the old one.
    const auto old = viewControllers();
    // Old [A, B, C], new [A, B]: B was below C, so it slides as a pop; new [A, D] slides as a
    // push.
    const bool popping = !stack.isEmpty() && !old.isEmpty() && stack.last() != old.last()
        && old.contains(stack.last());
    changeStack(stack, animated, popping);
}

QList<ViewController *> NavigationController::viewControllers() const
{
    return unguarded(m_stack);
}

ViewController *NavigationController::topViewController() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

ViewController *NavigationController::childForAppearance() const
{
    // During a slide the two screens are driven by the slide itself.
    return m_transition ? nullptr : topViewController();
}

void NavigationController::changeStack(const QList<ViewController *> &stack, bool animated, bool popping)
{
    // A running slide completes first, so its hooks and releases come before this change.
    finishTransition();

    const QList<ViewController *> old = viewControllers();
    ViewController *from = old.isEmpty() ? nullptr : old.last();
    ViewController *to = stack.isEmpty() ? nullptr : stack.last();

    for (ViewController *controller : stack) {
        // A controller joining from elsewhere is detached from its old container first.
        if (controller->m_navigationController != this) {
            controller->detachFromContainer();
            controller->m_navigationController = this;
        }
    }
    m_stack.clear();
    for (ViewController *controller : stack)
        m_stack.append(controller);

    QList<QPointer<ViewController>> released;
    for (ViewController *controller : old) {
        if (!stack.contains(controller))
            released.append(controller);
    }

    const bool onScreen = isViewLoaded() && isAppearing();
    // Same top, e.g. [A, B] replaced by [C, B]: nothing slides and A is let go at once.
    if (!isViewLoaded() || from == to) {
        // Nothing visible changes (or the view is not built yet): let the removed ones go now.
        for (const auto &controller : released) {
            if (controller) {
                controller->m_navigationController = nullptr;
                controller->releaseFromContainer();
            }
        }
        updateBar();
        return;
    }

    QWidget *container = view();
    const QRect full = container->rect();
    const int width = full.width();
    // A slide needs both ends, so pushing onto an empty stack or clearing it is never animated.
    animated = animated && from && to;

    Transition transition;
    // The id lets a late Animator callback from an earlier slide see that it is stale.
    transition.id = m_nextTransitionId++;
    transition.from = from;
    transition.to = to;
    transition.released = released;
    transition.onScreen = onScreen;
    transition.animated = animated;
    m_transition = transition;

    if (to) {
        QWidget *toView = to->view();
        platform::addSubview(container, toView);
        toView->show(); // it may have been hidden while covered
        // On a pop the arriving view lies under the leaving one, which slides off over it.
        if (popping && from && from->m_view && from->m_view->parentWidget() == container)
            toView->stackUnder(from->m_view);
        // Start point: for a width of 320, x = 320 on a push and -106 on a pop (integer division).
        toView->setGeometry(animated ? full.translated(popping ? -width / 3 : width, 0) : full);
    }
    if (m_bar)
        m_bar->raise();

    if (onScreen) {
        if (from)
            from->beginAppearance(false, animated);
        if (to)
            to->beginAppearance(true, animated);
    }

    // Without animation, the did-hooks follow the will-hooks at once.
    if (!animated) {
        finishTransition();
        return;
    }
    // Both animations call this. The first finishes the transition; the second, or one from an
    // older slide, finds another id or none and does nothing.
    auto done = [guard = QPointer<NavigationController>(this), id = transition.id] {
        if (guard && guard->m_transition && guard->m_transition->id == id)
            guard->finishTransition();
    };
    // The leaving view goes the other way: fully off to the right on a pop, a third to the left on
    // a push.
    if (from->m_view)
        Animator::shared().animate(from->m_view, full.translated(popping ? width : -width / 3, 0), kSlideMs, done);
    Animator::shared().animate(to->m_view, full, kSlideMs, done);
}

void NavigationController::finishTransition()
{
    if (!m_transition)
        return;
    // Copied and reset before any hook runs, so a hook that changes the stack starts a new
    // transition instead of finishing this one again.
    const Transition transition = *m_transition;
    m_transition.reset();

    const QRect full = isViewLoaded() ? m_view->rect() : QRect();
    ViewController *top = topViewController();
    if (ViewController *from = transition.from) {
        if (from->m_view) {
            // Stops what is left of its slide too.
            Animator::shared().animate(from->m_view, full, 0);
            // The old top's view stays shown when it is the top again.
            if (from != top) {
                endEditing(from->m_view);
                from->m_view->hide();
            }
        }
        if (transition.onScreen)
            from->endAppearance(transition.animated);
    }
    if (ViewController *to = transition.to) {
        if (to->m_view)
            Animator::shared().animate(to->m_view, full, 0);
        if (transition.onScreen)
            to->endAppearance(transition.animated);
    }
    for (const auto &controller : transition.released) {
        // Let go only if it is still owned here and not back on the stack, e.g. put back by one of
        // the end hooks.
        if (controller && controller->m_navigationController == this && !m_stack.contains(controller)) {
            controller->m_navigationController = nullptr;
            controller->releaseFromContainer();
        }
    }
    updateBar();
}

void NavigationController::forget(ViewController *controller)
{
    // Called from the controller's destructor or when it moves elsewhere: no hooks for it.
    const bool wasTop = topViewController() == controller;
    m_stack.removeAll(controller);
    m_stack.removeAll(nullptr);
    if (m_transition) {
        if (m_transition->from == controller)
            m_transition->from = nullptr;
        if (m_transition->to == controller)
            m_transition->to = nullptr;
        // finishTransition then sends it no hooks and does not release it.
        m_transition->released.removeAll(controller);
    }
    if (controller->m_view && isViewLoaded() && controller->m_view->parentWidget() == m_view)
        removeFromSuperview(controller->m_view);
    // When the shown top leaves outside a slide, the next one is shown at once, with both hooks in
    // a row.
    if (wasTop && !m_transition) {
        if (ViewController *top = topViewController()) {
            QWidget *topView = top->view();
            platform::addSubview(m_view, topView);
            topView->show();
            topView->setGeometry(m_view->rect());
            if (m_bar)
                m_bar->raise();
            if (isAppearing()) {
                top->beginAppearance(true, false);
                top->endAppearance(false);
            }
        }
        updateBar();
    }
}

void NavigationController::loadView()
{
    auto *root = new NavigationView;
    // Fixed width; the height comes from the main window, or from the screen before a window
    // exists.
    root->resize(Window::kWidth, Window::main() ? Window::main()->height() : Window::screenHeight());
    root->onResize = [this] { layoutChildren(); };
    setView(root);

    m_bar = new QWidget(root);
    m_bar->setObjectName(QStringLiteral("navigationBar"));
    m_bar->setAutoFillBackground(true);
    QPalette palette = m_bar->palette();
    palette.setColor(QPalette::Window, QColor(34, 34, 34));
    m_bar->setPalette(palette);
    // The 64-point bar: the back button and the title sit at y = 20, below the status bar.
    m_bar->setGeometry(0, 0, root->width(), kBarHeight);

    m_backButton = new Button(m_bar);
    m_backButton->setGeometry(0, 20, 70, 44);
    m_backButton->setTitle(QStringLiteral("Back"));
    m_backButton->setTitleColor(Qt::white);
    connect(m_backButton, &QAbstractButton::clicked, this, [this] { pop(true); });

    m_barTitle = new QLabel(m_bar);
    m_barTitle->setTextFormat(Qt::PlainText);
    // Taking 70 points off each side, the back button's width, keeps the title centred.
    m_barTitle->setGeometry(70, 20, root->width() - 140, 44);
    m_barTitle->setAlignment(Qt::AlignCenter);
    QPalette titlePalette = m_barTitle->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_barTitle->setPalette(titlePalette);
    // Honours a setNavigationBarHidden call made before the view was built.
    m_bar->setVisible(!m_barHidden);

    // A stack set before the view existed gets its top view here, because changeStack returned
    // early then.
    if (ViewController *top = topViewController()) {
        QWidget *topView = top->view();
        platform::addSubview(root, topView);
        topView->show();
        topView->setGeometry(root->rect());
    }
    m_bar->raise();
    updateBar();
}

void NavigationController::layoutChildren()
{
    if (!isViewLoaded())
        return;
    const QRect full = m_view->rect();
    for (ViewController *controller : viewControllers()) {
        // Views in mid-slide are left to the animation; finishTransition puts them at full size.
        if (controller->m_view && controller->m_view->parentWidget() == m_view && !m_transition)
            controller->m_view->setGeometry(full);
    }
    if (m_bar)
        m_bar->setGeometry(0, 0, full.width(), kBarHeight);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    // The bar shows or hides at once either way.
    Q_UNUSED(animated)
    m_barHidden = hidden;
    if (m_bar)
        m_bar->setVisible(!hidden);
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    ViewController *top = topViewController();
    m_barTitle->setText(top ? top->title() : QString());
    // The back button shows when more than one entry is on the stack.
    m_backButton->setVisible(m_stack.size() > 1);
    m_bar->raise();
}

} // namespace platform
