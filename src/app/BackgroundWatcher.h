#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

// Tells when the application goes to the background and comes back. On a phone that is the
// application being suspended or hidden; on a desktop, the window being minimised or hidden.
// A change of focus is not a change of state.
class BackgroundWatcher : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWatcher(QObject *parent = nullptr);

    // Watches `window` (a top-level widget) from now on; its native window is made if needed.
    void watch(QWidget *window);
    bool isInBackground() const { return m_inBackground; }

signals:
    void didEnterBackground();
    void willEnterForeground();

private:
    void scheduleUpdate();
    void update();

    QPointer<QWindow> m_window;
    bool m_applicationAway = false;
    bool m_windowShown = false;
    bool m_windowAway = false;
    bool m_inBackground = false;
    bool m_updatePending = false;
};
