/*
 * Maps a float value onto a thumb position along a track, drawn from images or plain shapes, and
 * shows a value popover on the window while a drag is under way. All geometry is worked out in a
 * logical frame where x runs along the track and y across it. logicalToWidget turns that frame a
 * quarter turn when the slider is turned, so painting, hit-testing and popover placement share one
 * path. A press starts tracking and shows the popover, and each move goes through trackTo, which
 * turns a position into a value and emits valueChanged. A release hides the popover and may emit
 * touchUpInside. The popover is a child of the top-level window and is painted through this
 * slider's event filter.
 */
#include "platform/ui/ValueSlider.h"

#include <qdrawutil.h>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Thumb side used when no thumb image is set; sizeHint also uses it as the least thumb height.
constexpr qreal kDefaultThumb = 24;
constexpr qreal kTrackThickness = 4;
// The slop is added on every side of the widget's own rect, in widget coordinates, so it is the
// same whichever way the slider is turned.
constexpr qreal kTouchSlop = 70; // a release this far off still counts as inside
// Size in the logical frame; turned, the popover's widget rectangle is 30 wide by 56 tall.
const QSize kPopoverSize(56, 30);
constexpr int kPopoverGap = 4;
} // namespace

ValueSlider::ValueSlider(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(200, 34);
}

ValueSlider::~ValueSlider()
{
    // If the window has already deleted the popover, the QPointer yields null and the delete does
    // nothing.
    delete m_popover.data(); // it lives on the window, not on the slider
}

void ValueSlider::setMinimumValue(float value)
{
    m_minimum = value;
    // Raising the minimum above the maximum drags the maximum up with it, so minimum <= maximum
    // holds; e.g. range 0..1, value 0.5, setMinimumValue(2) gives range 2..2 and value 2.
    m_maximum = std::max(m_maximum, m_minimum);
    setValue(m_value);
}

void ValueSlider::setMaximumValue(float value)
{
    m_maximum = value;
    m_minimum = std::min(m_minimum, m_maximum);
    setValue(m_value);
}

void ValueSlider::setValue(float value)
{
    // std::clamp would pass a NaN straight through, so non-finite input lands on the minimum.
    if (!std::isfinite(value))
        value = m_minimum;
    m_value = std::clamp(value, m_minimum, m_maximum);
    update();
    // Once created, the popover is placed again even while hidden, so it is in place when next
    // shown.
    if (m_popover)
        placePopover();
}

void ValueSlider::setMinimumTrackImage(const QPixmap &image, const QMargins &caps)
{
    m_minimumTrack = image;
    m_minimumCaps = caps;
    update();
}

void ValueSlider::setMaximumTrackImage(const QPixmap &image, const QMargins &caps)
{
    m_maximumTrack = image;
    m_maximumCaps = caps;
    update();
}

// The highlighted image is drawn only while tracking, and only if one was set.
void ValueSlider::setThumbImage(const QPixmap &image, State state)
{
    (state == State::Normal ? m_thumb : m_thumbHighlighted) = image;
    update();
}

void ValueSlider::setQuarterTurn(bool turned)
{
    m_turned = turned;
    update();
}

void ValueSlider::setValueFormatter(std::function<QString(float)> formatter)
{
    m_formatter = std::move(formatter);
    if (m_popover)
        m_popover->update();
}

QString ValueSlider::valueText() const
{
    // std::lround rounds halves away from zero, e.g. 2.5 shows as "3".
    return m_formatter ? m_formatter(m_value) : QString::number(std::lround(m_value));
}

QWidget *ValueSlider::popover() const
{
    return m_popover && m_popover->isVisible() ? m_popover.data() : nullptr;
}

QSize ValueSlider::sizeHint() const
{
    // Along the track 200; across it the thumb height (at least 24) plus 10, so 34 by default,
    // transposed to 34 by 200 when turned.
    const QSize along(200, int(std::max(thumbSize().height(), kDefaultThumb) + 10));
    return m_turned ? along.transposed() : along;
}

qreal ValueSlider::length() const
{
    return m_turned ? height() : width();
}

qreal ValueSlider::thickness() const
{
    return m_turned ? width() : height();
}

QSizeF ValueSlider::thumbSize() const
{
    // Device-independent size, so an image with device pixel ratio 2 and 48 pixels wide counts as
    // 24.
    return m_thumb.isNull() ? QSizeF(kDefaultThumb, kDefaultThumb) : m_thumb.deviceIndependentSize();
}

qreal ValueSlider::thumbCentre() const
{
    const qreal thumb = thumbSize().width();
    const qreal span = m_maximum - m_minimum;
    const qreal fraction = span > 0 ? (m_value - m_minimum) / span : 0;
    // The centre runs from thumb/2 to length − thumb/2, so the thumb never passes the ends; e.g.
    // length 200, thumb 24, value halfway gives 12 + 0.5 × 176 = 100. An empty range keeps it at
    // the minimum end.
    return thumb / 2 + fraction * std::max<qreal>(length() - thumb, 0);
}

QTransform ValueSlider::logicalToWidget() const
{
    // Turned clockwise: along runs down the widget, the landscape's top is the widget's right.
    if (!m_turned)
        return {};
    // Rotate is applied before translate, so a logical (x, y) lands at (width − y, x): logical x
    // runs down the widget and logical y = 0 is its right edge.
    QTransform transform;
    transform.translate(width(), 0);
    transform.rotate(90);
    return transform;
}

QPointF ValueSlider::toLogical(const QPointF &point) const
{
    // Mouse positions come in widget coordinates; the inverse brings them into the logical frame.
    return logicalToWidget().inverted().map(point);
}

void ValueSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(logicalToWidget());

    const QSizeF thumb = thumbSize();
    const qreal centre = thumbCentre();
    const qreal mid = thickness() / 2;
    auto trackRect = [&](const QPixmap &image, qreal from, qreal to) {
        // A plain track is 4 thick; an image track keeps its own height; both are centred across
        // the slider.
        const qreal h = image.isNull() ? kTrackThickness : image.deviceIndependentSize().height();
        return QRectF(from, mid - h / 2, std::max<qreal>(to - from, 0), h);
    };
    // The minimum track runs from the near thumb half to the thumb centre, the maximum track from
    // there to the far thumb half; the thumb covers the join.
    const QRectF minimumRect = trackRect(m_minimumTrack, thumb.width() / 2, centre);
    const QRectF maximumRect = trackRect(m_maximumTrack, centre, length() - thumb.width() / 2);
    auto drawTrack = [&](const QPixmap &image, const QMargins &caps, const QRectF &rect, const QColor &plain) {
        // At either end one track has zero width, e.g. the minimum track when the value is the
        // minimum.
        if (rect.width() <= 0)
            return;
        if (image.isNull()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(plain);
            painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        } else {
            // The caps keep their size and the middle of the image stretches.
            qDrawBorderPixmap(&painter, rect.toRect(), caps, image);
        }
    };
    drawTrack(m_minimumTrack, m_minimumCaps, minimumRect, QColor(72, 156, 160));
    drawTrack(m_maximumTrack, m_maximumCaps, maximumRect, QColor(200, 200, 200));

    const QRectF thumbRect(centre - thumb.width() / 2, mid - thumb.height() / 2, thumb.width(), thumb.height());
    const QPixmap &image = m_tracking && !m_thumbHighlighted.isNull() ? m_thumbHighlighted : m_thumb;
    if (!image.isNull()) {
        painter.drawPixmap(thumbRect, image, QRectF(image.rect()));
    } else {
        painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
        painter.setBrush(m_tracking ? QColor(235, 235, 235) : Qt::white);
        // Inset by one pixel so the 1-pixel outline stays inside the thumb rectangle.
        painter.drawEllipse(thumbRect.adjusted(1, 1, -1, -1));
    }
}

void ValueSlider::trackTo(qreal along)
{
    const qreal thumb = thumbSize().width();
    // At least 1, so a widget shorter than its thumb cannot divide by zero.
    const qreal usable = std::max<qreal>(length() - thumb, 1);
    // E.g. length 200, thumb 24, position 56: (56 − 12) / 176 = 0.25, which in a 0..100 range is
    // 25.
    const qreal fraction = std::clamp((along - thumb / 2) / usable, 0.0, 1.0);
    const float value = float(m_minimum + fraction * (m_maximum - m_minimum));
    // Dragging past an end keeps the clamped value, so no signal repeats.
    if (value == m_value)
        return;
    setValue(value);
    emit valueChanged(m_value);
}

void ValueSlider::mousePressEvent(QMouseEvent *event)
{
    // Ignored presses go on to the parent.
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    const qreal along = toLogical(event->position()).x();
    const qreal half = thumbSize().width() / 2;
    m_tracking = true;
    // Grabbing the thumb keeps it under the finger; a press on the track jumps there.
    m_grabOffset = std::abs(along - thumbCentre()) <= half ? along - thumbCentre() : 0;
    // A press exactly at the thumb centre also gives offset 0; trackTo then lands on the same
    // value and emits nothing.
    if (m_grabOffset == 0)
        trackTo(along);
    showPopover();
    update();
}

void ValueSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking)
        return;
    // Subtracting the offset keeps the point that was grabbed under the pointer.
    trackTo(toLogical(event->position()).x() - m_grabOffset);
}

void ValueSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a drag does not end it.
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    hidePopover();
    update();
    const QRectF inside = QRectF(rect()).adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop);
    if (inside.contains(event->position()))
        emit touchUpInside();
}

void ValueSlider::showPopover()
{
    QWidget *host = window();
    if (!m_popover) {
        // A child of the window rather than of the slider, so it is not clipped to the slider's
        // bounds; mouse-transparent so it does not take the drag.
        m_popover = new QWidget(host);
        m_popover->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_popover->setAttribute(Qt::WA_TranslucentBackground);
        // The popover is a plain QWidget; its paint events reach paintPopover through this filter.
        m_popover->installEventFilter(this);
    }
    placePopover();
    m_popover->show();
    m_popover->raise();
}

void ValueSlider::placePopover()
{
    if (!m_popover)
        return;
    // Above the thumb in the slider's own orientation.
    const qreal centre = thumbCentre();
    // E.g. thickness 34, thumb 24: 17 − 12 − 4 − 30 = −29, so the popover sits outside the slider,
    // above the thumb in the logical frame.
    const qreal top = thickness() / 2 - thumbSize().height() / 2 - kPopoverGap - kPopoverSize.height();
    const QRectF logical(centre - kPopoverSize.width() / 2.0, top, kPopoverSize.width(), kPopoverSize.height());
    // Mapped through the turn, which puts it on the widget's right side when turned; toAlignedRect
    // rounds outward.
    const QRect inSlider = logicalToWidget().mapRect(logical).toAlignedRect();
    QWidget *host = m_popover->parentWidget();
    // Slider coordinates are converted to the coordinates of the popover's parent.
    m_popover->setGeometry(QRect(mapTo(host, inSlider.topLeft()), inSlider.size()));
    m_popover->update();
}

void ValueSlider::hidePopover()
{
    if (m_popover)
        m_popover->hide();
}

void ValueSlider::paintPopover(QWidget *popover)
{
    QPainter painter(popover);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_turned) {
        // The same turn as the slider, so the box and its text lie in the slider's logical frame.
        painter.translate(popover->width(), 0);
        painter.rotate(90);
    }
    const QRectF box(QPointF(0, 0), QSizeF(kPopoverSize));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(72, 156, 160, 230));
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, valueText());
}

bool ValueSlider::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popover && event->type() == QEvent::Paint) {
        paintPopover(m_popover);
        // Returning true keeps the popover from painting itself on top.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
