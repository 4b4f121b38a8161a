/*
 * Folds the application's state and one watched window's visibility into a single in-background
 * flag. It emits didEnterBackground or willEnterForeground only when that flag flips. Either
 * source being away counts as background. update() is the one place that compares and emits, and
 * watch() may be called again to follow another window.
 */
#include "core/app/BackgroundWatcher.h"

#include <QGuiApplication>
#include <QWidget>

namespace {
bool isAway(Qt::ApplicationState state)
{
    return state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden;
}

bool isAway(QWindow::Visibility visibility)
{
    return visibility == QWindow::Hidden || visibility == QWindow::Minimized;
}
} // namespace

BackgroundWatcher::BackgroundWatcher(QObject *parent)
    : QObject(parent)
{
    // Without a QGuiApplication, the application's state is not followed.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_applicationAway = isAway(QGuiApplication::applicationState());
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            m_applicationAway = isAway(state);
            update();
        });
    }
    // The flag starts from the current state without emitting, so no signal fires for the state at
    // construction.
    m_inBackground = m_applicationAway;
}

void BackgroundWatcher::watch(QWidget *window)
{
    if (!window)
        return;
    // Only one window is followed: the previous window's connections to this watcher are dropped.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    window->winId(); // makes the native window, so that its visibility can be followed
    m_window = window->windowHandle();
    if (!m_window)
        return;
    // A window not shown yet is starting, not away.
    m_windowShown = m_window->isVisible();
    m_windowAway = m_windowShown && isAway(m_window->visibility());
    connect(m_window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        // Once the window has been seen not away, a later hidden or minimized state counts as
        // away.
        if (!isAway(visibility))
            m_windowShown = true;
        m_windowAway = m_windowShown && isAway(visibility);
        update();
    });
    update();
}

void BackgroundWatcher::update()
{
    const bool away = m_applicationAway || m_windowAway;
    if (away == m_inBackground)
        return;
    m_inBackground = away;
    if (away)
        emit didEnterBackground();
    else
        emit willEnterForeground();
}
