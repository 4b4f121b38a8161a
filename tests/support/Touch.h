#pragma once

// A finger on a widget for view tests: presses, moves and lifts go to the widget under the
// finger at touch-down (and then stay with it), in that widget's coordinates, and propagate to
// its parents as real mouse events do.
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

class Touch {
public:
    Touch(QWidget *surface, QPoint at) : m_surface(surface)
    {
        QWidget *child = surface->childAt(at);
        m_target = child ? child : surface;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    }
    void moveTo(QPoint at) { send(QEvent::MouseMove, at, Qt::LeftButton); }
    // Moves in steps, as a finger reports its way.
    void dragTo(QPoint to, int steps = 10)
    {
        const QPoint from = m_last;
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * i / steps);
    }
    void lift() { send(QEvent::MouseButtonRelease, m_last, Qt::NoButton); }

    static void tap(QWidget *surface, QPoint at) { Touch(surface, at).lift(); }

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        m_last = at;
        if (!m_target || !m_surface)
            return;
        const QPointF local = m_target->mapFrom(m_surface, at);
        const QPointF global = m_surface->mapToGlobal(QPointF(at));
        QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_target, &event);
    }

    QPointer<QWidget> m_surface;
    QPointer<QWidget> m_target;
    QPoint m_last;
};
