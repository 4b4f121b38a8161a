/*
 * Draws a progress ring and moves it between values. setProgress stores the clamped target, then
 * either sets the drawn value at once or animates from the drawn value to the target, with each
 * step going through setDisplayed and a repaint. paintEvent reads only the drawn value, colours
 * and widths, so the setters just store and call update().
 */
#include "platform/ui/CircularProgressView.h"

#include "platform/ui/Animator.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace platform {

CircularProgressView::CircularProgressView(QWidget *parent)
    : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setDisplayed(value.toReal()); });
}

void CircularProgressView::setProgress(qreal progress, bool animated)
{
    // NaN would pass through std::clamp unchanged, so any non-finite input counts as 0; +inf
    // becomes 0, not 1.
    if (!std::isfinite(progress))
        progress = 0;
    m_progress = std::clamp(progress, 0.0, 1.0);
    // Stopping first keeps a running animation from overwriting a jump, and a new animation starts
    // from wherever the old one had reached.
    m_animation->stop();
    if (animated && isVisible() && !Animator::shared().isInstant()) {
        m_animation->setStartValue(m_displayed);
        m_animation->setEndValue(m_progress);
        m_animation->start();
    } else {
        setDisplayed(m_progress);
    }
}

void CircularProgressView::setDisplayed(qreal value)
{
    m_displayed = value;
    update();
}

void CircularProgressView::setTrackColor(const QColor &color)
{
    m_trackColor = color;
    update();
}

void CircularProgressView::setProgressColor(const QColor &color)
{
    m_progressColor = color;
    update();
}

void CircularProgressView::setThicknessRatio(qreal ratio)
{
    m_thicknessRatio = std::clamp(ratio, 0.0, 1.0);
    update();
}

void CircularProgressView::setLineWidth(qreal width)
{
    m_lineWidth = std::max<qreal>(width, 0);
    update();
}

void CircularProgressView::paintEvent(QPaintEvent *)
{
    const qreal side = std::min(width(), height());
    const qreal radius = side / 2;
    if (radius <= 0)
        return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    // An absolute line width wins over the ratio, and either is capped at the radius: radius 30
    // and ratio 0.3 give 9, while ratio 1 gives 30, an empty inner rect and a pie.
    const qreal thickness = std::min(radius, m_lineWidth > 0 ? m_lineWidth : m_thicknessRatio * radius);
    const QRectF outer(centre.x() - radius, centre.y() - radius, side, side);
    const QRectF inner = outer.adjusted(thickness, thickness, -thickness, -thickness);

    // The ring between the outer circle and the inner one, from 12 o'clock clockwise over `span`.
    auto ring = [&](qreal span) {
        QPainterPath path;
        // A full turn is two whole ellipses, and the path's default odd-even fill makes the inner
        // one a hole.
        if (span >= 1.0) {
            path.addEllipse(outer);
            if (inner.width() > 0)
                path.addEllipse(inner);
            return path;
        }
        const qreal degrees = -360.0 * span; // Qt turns counter-clockwise for positive angles
        // 90° is 12 o'clock; with span 0.25 the outer arc sweeps -90° to 3 o'clock, then the inner
        // arc sweeps +90° back to 12 to close the band.
        path.arcMoveTo(outer, 90);
        path.arcTo(outer, 90, degrees);
        if (inner.width() > 0)
            path.arcTo(inner, 90 + degrees, -degrees);
        else
            path.lineTo(centre);
        path.closeSubpath();
        return path;
    };

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_trackColor.alpha() > 0) {
        painter.setBrush(m_trackColor);
        painter.drawPath(ring(1.0));
    }
    if (m_displayed > 0) {
        painter.setBrush(m_progressColor);
        painter.drawPath(ring(m_displayed));
    }
}

} // namespace platform
