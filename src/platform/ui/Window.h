#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {

class ViewController;

// The one application window: 320 points wide and the screen's height. Its root controller's
// view lies at the bottom; overlays (menu, players, footer bar, alerts, presented screens) are
// its direct children above it, found by tag.
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;

    // `height` <= 0 takes the device's screen height.
    explicit Window(int height = 0, QWidget *parent = nullptr);
    ~Window() override;

    // The window made last (nullptr when none is alive).
    static Window *main();
    static int screenHeight();

    // Installs `controller` as the root (nullptr clears). The old root's view comes off and the
    // old root is let go (see ViewController for who deletes it).
    void setRootViewController(ViewController *controller);
    ViewController *rootViewController() const;

    // Adds `view` as a direct child on top of everything (re-adding brings it to the front).
    void addSubview(QWidget *view);
    // The first direct child with `tag`, bottom first; nullptr when none.
    QWidget *viewWithTag(int tag) const;
    QList<QWidget *> subviewsWithTag(int tag) const;

    void makeKeyAndVisible();

    // True once the window has painted its first frame on screen.
    bool hasShownFirstFrame() const { return m_firstFrameShown; }
    // Runs `fn` on a later turn of the loop, after the window's first frame is on screen (the
    // next turn when it is already). Dropped when `context` is destroyed first.
    void afterFirstFrame(QObject *context, std::function<void()> fn);
    // For work the first frame of the launch need not wait for: runs `fn` at once when no window
    // is shown and waiting for its first frame, else on a later turn of the loop after that frame
    // (or kLaunchFrameWaitMs after the call, should the window show none). Dropped when `context`
    // is destroyed first.
    static void afterLaunchFrame(QObject *context, std::function<void()> fn);
    static constexpr int kLaunchFrameWaitMs = 500;

protected:
    bool event(QEvent *event) override;

private:
    friend class ViewController;
    void forgetRoot(ViewController *controller);

    QPointer<ViewController> m_root;
    bool m_firstFrameShown = false;
};

} // namespace platform
