#pragma once

#include <QPointer>
#include <QWidget>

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

private:
    friend class ViewController;
    void forgetRoot(ViewController *controller);

    QPointer<ViewController> m_root;
};

} // namespace platform
