/*
 * Drives frame, opacity and rotation changes of widgets through QVariantAnimation, keeping at most
 * one running animation per view and kind in m_running. animate, animateOpacity and rotateForever
 * either apply the end value at once (instant mode or a non-positive duration) or hand start() a
 * setter lambda. start() first interrupts whatever ran under the same key, which runs that
 * animation's done. The finished and destroyed connections remove the entry, and only finished
 * calls done. Instant rotations are only recorded in m_instantRotations, so isRotating still
 * answers true for them.
 */
#include "platform/ui/QtAnimator.h"

#include <QWidget>

namespace platform {

QtAnimator::QtAnimator() = default;

// Disconnecting first keeps the finished and destroyed lambdas, which capture this, from running;
// pending done callbacks are dropped, not called.
QtAnimator::~QtAnimator()
{
    // Animations belong to their views; only stop them so no callback reaches a dead animator.
    for (auto &running : m_running) {
        if (running.animation) {
            running.animation->disconnect(this);
            running.animation->stop();
            running.animation->deleteLater();
        }
    }
}

void QtAnimator::animate(QWidget *view, const QRect &toFrame, int ms, std::function<void()> done)
{
    if (!view)
        return;
    // interrupt comes first so a running animation of this kind cannot keep moving the view after
    // the jump, and its done runs before this call's done.
    if (isInstant() || ms <= 0) {
        interrupt(view, Frame);
        view->setGeometry(toFrame);
        if (done)
            done();
        return;
    }
    start(view, Frame, view->geometry(), toFrame, ms,
          [view](const QVariant &value) { view->setGeometry(value.toRect()); }, std::move(done));
}

void QtAnimator::animateOpacity(QWidget *view, qreal toOpacity, int ms, std::function<void()> done)
{
    if (!view)
        return;
    if (isInstant() || ms <= 0) {
        interrupt(view, Opacity);
        setOpacity(view, toOpacity);
        if (done)
            done();
        return;
    }
    start(view, Opacity, opacityOf(view), toOpacity, ms,
          [view](const QVariant &value) { setOpacity(view, value.toReal()); }, std::move(done));
}

void QtAnimator::rotateForever(QWidget *view, int periodMs)
{
    if (!view)
        return;
    stopRotation(view);
    if (isInstant() || periodMs <= 0) {
        // Nothing turns in tests, but the view still counts as turning.
        m_instantRotations.insert(view, true);
        // An instant rotation has no animation to die with the view, so this removes its entry
        // when the view goes.
        connect(view, &QObject::destroyed, this, [this, view] { m_instantRotations.remove(view); });
        return;
    }
    // A loop count of -1 repeats 0 to 360 until interrupted; no done is passed, so stopRotation
    // ends it without a callback.
    start(view, Rotation, 0.0, 360.0, periodMs,
          [view](const QVariant &value) { setRotation(view, value.toReal()); }, {}, -1);
}

void QtAnimator::stopRotation(QWidget *view)
{
    if (!view)
        return;
    m_instantRotations.remove(view);
    interrupt(view, Rotation);
    setRotation(view, 0.0);
}

bool QtAnimator::isRotating(const QWidget *view) const
{
    if (m_instantRotations.contains(view))
        return true;
    // An entry whose QPointer reads null means the animation is already gone, which counts as not
    // rotating.
    const auto it = m_running.constFind(Key(view, Rotation));
    return it != m_running.constEnd() && it->animation;
}

void QtAnimator::start(QWidget *view, Kind kind, const QVariant &from, const QVariant &to, int ms,
                       std::function<void(const QVariant &)> apply, std::function<void()> done, int loops)
{
    interrupt(view, kind);
    // Parented to the view: it dies with the view, and `apply` never outlives it.
    auto *animation = new QVariantAnimation(view);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(ms);
    animation->setLoopCount(loops);
    // Rotation keeps the default linear curve so its speed stays even across loop boundaries.
    if (kind != Rotation)
        animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, std::move(apply));
    const Key key(view, kind);
    m_running.insert(key, Running{animation, std::move(done)});
    // A newer animation may hold the key by now; the pointer check keeps this one from erasing
    // that entry or calling its done.
    connect(animation, &QAbstractAnimation::finished, this, [this, key, animation] {
        auto it = m_running.find(key);
        if (it == m_running.end() || it->animation != animation)
            return;
        auto finished = std::move(it->done);
        m_running.erase(it);
        animation->deleteLater();
        if (finished)
            finished();
    });
    // Catches an animation deleted with its view; the entry's QPointer may already read null then,
    // so a null one is erased too.
    connect(animation, &QObject::destroyed, this, [this, key, animation] {
        auto it = m_running.find(key);
        if (it != m_running.end() && (it->animation == animation || !it->animation))
            m_running.erase(it);
    });
    animation->start();
}

void QtAnimator::interrupt(const QWidget *view, Kind kind)
{
    auto it = m_running.find(Key(view, kind));
    if (it == m_running.end())
        return;
    // Moved out and erased before done runs, so a done that starts a new animation on the same key
    // finds the slot free.
    auto running = std::move(*it);
    m_running.erase(it);
    if (running.animation) {
        running.animation->disconnect(this);
        running.animation->stop();
        running.animation->deleteLater();
    }
    if (running.done)
        running.done();
}

} // namespace platform
