/*
 * Resolves the shared animator through a service slot whose default is QtAnimator; install swaps
 * in another one, for example an instant one for tests. The static helpers keep opacity in a
 * QGraphicsOpacityEffect on the view and rotation in a dynamic property, so every Animator and
 * every painting view reads the same values.
 */
#include "platform/ui/Animator.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/ui/QtAnimator.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace platform {

namespace {
constexpr const char *kRotationProperty = "qvRotation";
} // namespace

Animator &Animator::shared()
{
    return ServiceSlot<Animator>::of<QtAnimator>().get();
}

void Animator::install(std::unique_ptr<Animator> animator)
{
    ServiceSlot<Animator>::of<QtAnimator>().install(std::move(animator));
}

qreal Animator::opacityOf(const QWidget *view)
{
    if (!view)
        return 1.0;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void Animator::setOpacity(QWidget *view, qreal opacity)
{
    if (!view)
        return;
    // Clamped to 0..1.
    opacity = qBound<qreal>(0.0, opacity, 1.0);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        // Example: 1.0 on a view without an effect adds nothing, while 0.5 creates an effect owned
        // by the view.
        if (qFuzzyCompare(opacity, 1.0))
            return;
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    if (qFuzzyCompare(opacity, 1.0)) {
        // Fully opaque needs no effect; dropping it spares the offscreen rendering.
        view->setGraphicsEffect(nullptr);
        return;
    }
    effect->setOpacity(opacity);
}

qreal Animator::rotationOf(const QWidget *view)
{
    // A property never set converts to 0.
    return view ? view->property(kRotationProperty).toReal() : 0.0;
}

void Animator::setRotation(QWidget *view, qreal degrees)
{
    if (!view)
        return;
    view->setProperty(kRotationProperty, degrees);
    // Triggers a repaint, so views that read rotationOf draw the new turn.
    view->update();
}

} // namespace platform
