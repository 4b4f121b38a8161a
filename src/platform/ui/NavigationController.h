#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <optional>

class QLabel;

namespace platform {

class Button;

// A stack of screens, the top one shown. It owns what is on its stack (see ViewController):
// popped or replaced controllers are deleted later unless retained externally, and so are those
// still on the stack when it is destroyed.
//
// Hooks, when the navigation controller is on screen: the leaving top gets viewWillDisappear,
// the arriving top viewWillAppear, then after the slide viewDidDisappear and viewDidAppear.
// An operation started during a slide first completes the running one.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 350;
    static constexpr int kBarHeight = 64; // 20 of status bar and a 44-point bar

    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    // Pushing a controller that is already on this stack does nothing (logged).
    void push(ViewController *controller, bool animated);
    // Returns the popped controller (nullptr at the root); it is let go when the slide ends.
    ViewController *pop(bool animated);
    QList<ViewController *> popToRoot(bool animated);
    // Pops down to `controller`; nothing when it is not on the stack.
    QList<ViewController *> popTo(ViewController *controller, bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;

    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isNavigationBarHidden() const { return m_barHidden; }
    QWidget *navigationBar() const { return m_bar; }

    // True while a slide runs.
    bool isTransitioning() const { return m_transition.has_value(); }

protected:
    void loadView() override;
    ViewController *childForAppearance() const override;

private:
    friend class ViewController;

    struct Transition {
        quint64 id = 0;
        QPointer<ViewController> from;
        QPointer<ViewController> to;
        QList<QPointer<ViewController>> released;
        bool onScreen = false;
        bool animated = false;
    };

    void changeStack(const QList<ViewController *> &stack, bool animated, bool popping);
    void finishTransition();
    void forget(ViewController *controller);
    void layoutChildren();
    void updateBar();

    QList<QPointer<ViewController>> m_stack;
    std::optional<Transition> m_transition;
    quint64 m_nextTransitionId = 1;
    bool m_barHidden = false;
    QPointer<QWidget> m_bar;
    QPointer<QLabel> m_barTitle;
    QPointer<Button> m_backButton;
};

} // namespace platform
