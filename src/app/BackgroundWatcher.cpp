#include "app/BackgroundWatcher.h"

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
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_applicationAway = isAway(QGuiApplication::applicationState());
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            m_applicationAway = isAway(state);
            update();
        });
    }
    m_inBackground = m_applicationAway;
}

void BackgroundWatcher::watch(QWidget *window)
{
    if (!window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    window->winId(); // makes the native window, so that its visibility can be followed
    m_window = window->windowHandle();
    if (!m_window)
        return;
    // A window not shown yet is starting, not away.
    m_windowShown = m_window->isVisible();
    connect(m_window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        if (!isAway(visibility))
            m_windowShown = true;
        scheduleUpdate();
    });
    update();
}

void BackgroundWatcher::scheduleUpdate()
{
    // A window that is minimised or restored passes through more than one visibility on the way;
    // only where it comes to rest counts.
    if (m_updatePending)
        return;
    m_updatePending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_updatePending = false;
        update();
    }, Qt::QueuedConnection);
}

void BackgroundWatcher::update()
{
    m_windowAway = m_window && m_windowShown && isAway(m_window->visibility());
    const bool away = m_applicationAway || m_windowAway;
    if (away == m_inBackground)
        return;
    m_inBackground = away;
    if (away)
        emit didEnterBackground();
    else
        emit willEnterForeground();
}
