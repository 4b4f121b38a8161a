#pragma once

// A finger on a widget for view tests: presses, moves and lifts go to the widget under the
// finger at touch-down (and then stay with it), in that widget's coordinates, and propagate to
// its parents as real mouse events do. A finger is the primary mouse button; `button` makes it
// another one, as a mouse would press it.
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

class Touch {
public:
    Touch(QWidget *surface, QPoint at, Qt::MouseButton button = Qt::LeftButton)
        : m_surface(surface)
        , m_button(button)
    {
        QWidget *child = surface->childAt(at);
        m_target = child ? child : surface;
        send(QEvent::MouseButtonPress, at, m_button, m_button);
    }
    void moveTo(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, m_button); }
    // Moves in steps, as a finger reports its way.
    void dragTo(QPoint to, int steps = 10)
    {
        const QPoint from = m_last;
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * i / steps);
    }
    void lift() { send(QEvent::MouseButtonRelease, m_last, m_button, Qt::NoButton); }

    static void tap(QWidget *surface, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        Touch(surface, at, button).lift();
    }

private:
    // `button` is the one that changed (none for a move); `held` those down after the event.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        m_last = at;
        if (!m_target || !m_surface)
            return;
        const QPointF local = m_target->mapFrom(m_surface, at);
        const QPointF global = m_surface->mapToGlobal(QPointF(at));
        QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(m_target, &event);
    }

    QPointer<QWidget> m_surface;
    QPointer<QWidget> m_target;
    Qt::MouseButton m_button;
    QPoint m_last;
};
