#pragma once

#include <QRect>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// View animations: frame, opacity and endless rotation. Screens animate only through here so
// that tests can switch animations to finish at once (setInstant(true)): then the final value is
// applied and `done` runs synchronously, before the call returns.
//
// Animated mode: `done` runs when the animation ends. Starting another animation of the same
// kind on the same view ends the running one where it stands and runs its `done` first. When the
// view is destroyed mid-way its `done` is dropped (the view's owner is gone too).
class Animator {
public:
    virtual ~Animator() = default;

    static Animator &shared();
    // Replaces the shared animator; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<Animator> animator);

    virtual void animate(QWidget *view, const QRect &toFrame, int ms, std::function<void()> done = {}) = 0;
    virtual void animateOpacity(QWidget *view, qreal toOpacity, int ms, std::function<void()> done = {}) = 0;
    // One full turn every `periodMs`, until stopRotation. Views that support turning read
    // rotationOf() when they paint (ImageView, LoaderOverlay).
    virtual void rotateForever(QWidget *view, int periodMs) = 0;
    virtual void stopRotation(QWidget *view) = 0;
    virtual bool isRotating(const QWidget *view) const = 0;

    void setInstant(bool instant) { m_instant = instant; }
    bool isInstant() const { return m_instant; }

    // A view's alpha (1 when never set), applied through a graphics opacity effect.
    static qreal opacityOf(const QWidget *view);
    static void setOpacity(QWidget *view, qreal opacity);
    // A view's current turn in degrees, 0..360.
    static qreal rotationOf(const QWidget *view);
    static void setRotation(QWidget *view, qreal degrees);

private:
    bool m_instant = false;
};

} // namespace platform
