#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

namespace platform {

// Recognises a swipe on a view: a press on the view, then a move of at least kMinimumDistance
// points in `direction` that runs at least twice as far that way as across; swiped() is emitted
// once, when the move gets there. A press whose move first goes far another way is no swipe. A
// mouse drag stands for the finger. It only watches: the view and its children still get every
// event. Several recognisers may watch one view; each belongs to its view.
class SwipeGestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class Direction { Left, Right, Up, Down };
    static constexpr int kMinimumDistance = 30;

    SwipeGestureRecognizer(QWidget *view, Direction direction);

    Direction direction() const { return m_direction; }
    QWidget *view() const { return m_view; }

signals:
    void swiped(platform::SwipeGestureRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class State { Idle, Tracking, Done };

    QPointer<QWidget> m_view;
    Direction m_direction;
    State m_state = State::Idle;
    QPointF m_start;
};

} // namespace platform
