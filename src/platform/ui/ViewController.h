#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace platform {

class NavigationController;
class Window;

// A screen: a lazily built root view plus the appearance hooks.
//
// Ownership. A controller belongs to the container that holds it: the window (as its root), a
// navigation controller (on its stack) or the controller that presented it. When that container
// lets it go (root replaced, popped, dismissed, container destroyed) the controller is deleted
// with deleteLater(), unless it was marked setRetainedExternally(true): then whoever marked it
// (a cache of screens, the application delegate) owns it and deletes it, and the container only
// takes its view off. A controller sits in one container at a time; putting it into another
// takes it out of the first without deleting it. A controller in no container belongs to
// whoever made it. Deleting a controller that is still held is safe: containers forget it.
//
// Hooks come in pairs and in order: viewWillAppear, viewDidAppear, viewWillDisappear,
// viewDidDisappear; a controller gets them only while its container is on screen.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // The root view, built on first use: loadView() then viewDidLoad(), once.
    QWidget *view();
    bool isViewLoaded() const;

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    void setRetainedExternally(bool retained) { m_retainedExternally = retained; }
    bool isRetainedExternally() const { return m_retainedExternally; }

    // The navigation controller whose stack holds this controller (nullptr when none).
    NavigationController *navigationController() const;
    ViewController *presentingViewController() const;
    ViewController *presentedViewController() const;

    // Covers the window with `controller`'s view (sliding up when animated); `done` runs once it
    // is up. A controller that already presents another refuses (logged) and lets `controller` go.
    void presentViewController(ViewController *controller, bool animated, std::function<void()> done = {});
    // Sent to the presenter or to the presented controller: takes the presented one down (and
    // any it presents), then lets it go. `done` runs once it is down.
    void dismissViewController(bool animated, std::function<void()> done = {});

    // True for screens that show their content turned a quarter turn (the film screens):
    // overlays shown over them lie turned on the window.
    virtual bool showsContentQuarterTurned() const { return false; }

    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // True between viewWillAppear and viewWillDisappear.
    bool isAppearing() const { return m_appearance == Appearing || m_appearance == Appeared; }

    // Containers drive the hooks through these; they keep the pairs and skip repeats.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool animated);

    // The container that holds this controller lets it go: the view comes off, the controller is
    // deleted later unless retained externally.
    void releaseFromContainer();

signals:
    void titleChanged(const QString &title);

protected:
    // Builds the root view and hands it to setView(). The default is a plain view of the
    // window's size.
    virtual void loadView();
    virtual void viewDidLoad();
    void setView(QWidget *view);

    // Where a container forwards its own appearance (a navigation controller: its top screen).
    virtual ViewController *childForAppearance() const { return nullptr; }

private:
    friend class NavigationController;
    friend class Window;

    enum Appearance { Disappeared, Appearing, Appeared, Disappearing };

    // Takes this controller out of whatever container holds it, without deleting it.
    void detachFromContainer();
    void finishDismiss(ViewController *presented, bool animated, std::function<void()> done);

    QPointer<QWidget> m_view;
    bool m_loadingView = false;
    QString m_title;
    bool m_retainedExternally = false;
    Appearance m_appearance = Disappeared;

    QPointer<NavigationController> m_navigationController;
    QPointer<Window> m_window; // set while the window holds it as its root
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presented;
    bool m_hiddenByPresented = false;
};

} // namespace platform
