/*
 * An event filter on one view tracks a left-button press. On each move it measures travel along
 * and across its direction and emits swiped at most once per press. A release of any button
 * returns it to Idle.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <QMouseEvent>
#include <QWidget>

namespace platform {

SwipeGestureRecognizer::SwipeGestureRecognizer(QWidget *view, Direction direction)
    : QObject(view)
    , m_view(view)
    , m_direction(direction)
{
    if (view)
        view->installEventFilter(this);
}

bool SwipeGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_state = State::Tracking;
            m_start = mouse->globalPosition();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_state != State::Tracking || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPointF moved = mouse->globalPosition() - m_start;
        qreal along = 0;
        qreal across = 0;
        switch (m_direction) {
        case Direction::Left: along = -moved.x(); across = moved.y(); break;
        case Direction::Right: along = moved.x(); across = moved.y(); break;
        case Direction::Up: along = -moved.y(); across = moved.x(); break;
        case Direction::Down: along = moved.y(); across = moved.x(); break;
        }
        // Example for Left: a move of (-35, 10) gives along 35 and across 10, a swipe. A move of
        // (-35, 20) fails the twice-across rule and, being 35 points off, ends tracking without
        // one.
        if (along >= kMinimumDistance && along >= 2 * qAbs(across)) {
            m_state = State::Done;
            emit swiped(this);
        } else if (qMax(qAbs(moved.x()), qAbs(moved.y())) >= kMinimumDistance) {
            m_state = State::Done; // gone far another way: no swipe of ours this time
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_state = State::Idle;
        break;
    default:
        break;
    }
    // Always false, so the view still receives every event.
    return false;
}

} // namespace platform
