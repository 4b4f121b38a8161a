#pragma once

#include "platform/ui/Animator.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

namespace platform {

// The real animator, on QVariantAnimation (one running animation per view and kind).
class QtAnimator : public QObject, public Animator {
    Q_OBJECT
public:
    QtAnimator();
    ~QtAnimator() override;

    void animate(QWidget *view, const QRect &toFrame, int ms, std::function<void()> done = {}) override;
    void animateOpacity(QWidget *view, qreal toOpacity, int ms, std::function<void()> done = {}) override;
    void rotateForever(QWidget *view, int periodMs) override;
    void stopRotation(QWidget *view) override;
    bool isRotating(const QWidget *view) const override;

private:
    enum Kind { Frame, Opacity, Rotation };
    struct Running {
        QPointer<QVariantAnimation> animation;
        std::function<void()> done;
    };
    using Key = QPair<const QWidget *, int>;

    void start(QWidget *view, Kind kind, const QVariant &from, const QVariant &to, int ms,
               std::function<void(const QVariant &)> apply, std::function<void()> done, int loops = 1);
    // Ends the running animation of that kind, if any, and runs its `done`.
    void interrupt(const QWidget *view, Kind kind);

    QHash<Key, Running> m_running;
    QHash<const QWidget *, bool> m_instantRotations;
};

} // namespace platform
