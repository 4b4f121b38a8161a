/*
 * Paints a modal progress box: a dark rounded box centred in the widget, a spinner image (or a
 * drawn arc when the image is null) turned by Animator's angle for the widget, and optional text
 * below it. show() and hide() hand the endless turn and the opacity fade to Animator. m_showing
 * holds the wanted state, so the end of a fade-out can tell whether a show came in the meantime.
 * The mouse handlers accept each press, release and move.
 */
#include "platform/ui/LoaderOverlay.h"

#include "platform/ui/Animator.h"
#include "platform/ui/ImageAssets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace platform {

namespace {
constexpr qreal kSpinnerSize = 37;
constexpr qreal kBoxMinWidth = 120;
constexpr qreal kPadding = 18;
} // namespace

// A null view gives an empty frame.
LoaderOverlay::LoaderOverlay(const QWidget *view, QWidget *parent)
    : LoaderOverlay(view ? view->rect() : QRect(), parent)
{
}

LoaderOverlay::LoaderOverlay(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_spinner(ImageAssets::image(QStringLiteral("activity-indicator-view.png")))
{
    setGeometry(frame);
    setObjectName(QStringLiteral("loaderOverlay"));
    setAttribute(Qt::WA_NoMousePropagation);
    QFont labelFont = font();
    labelFont.setPixelSize(14);
    setFont(labelFont);
    QWidget::hide();
}

LoaderOverlay::~LoaderOverlay() = default;

void LoaderOverlay::setText(const QString &text)
{
    m_text = text;
    update();
}

void LoaderOverlay::setQuarterTurn(bool turned)
{
    m_quarterTurn = turned;
    update();
}

void LoaderOverlay::show(bool animated)
{
    m_showing = true;
    QWidget::show();
    raise();
    // Turning starts on each show; it stops only when a fade-out completes with no show since.
    Animator::shared().rotateForever(this, kTurnMs);
    if (animated) {
        // Animated: opacity starts from 0 and fades in over kFadeMs; otherwise it goes to 1 in a 0
        // ms animation.
        Animator::setOpacity(this, 0.0);
        Animator::shared().animateOpacity(this, 1.0, kFadeMs);
    } else {
        Animator::shared().animateOpacity(this, 1.0, 0);
    }
}

void LoaderOverlay::hide(bool animated)
{
    // Hiding an overlay that is already hidden does nothing, so no second fade starts.
    if (!m_showing)
        return;
    m_showing = false;
    QPointer<LoaderOverlay> self(this);
    auto gone = [self] {
        // A show that came during the fade wins.
        if (self && !self->m_showing) {
            Animator::shared().stopRotation(self);
            self->QWidget::hide();
        }
    };
    Animator::shared().animateOpacity(this, 0.0, animated ? kFadeMs : 0, gone);
}

qreal LoaderOverlay::spinnerAngle() const
{
    return Animator::rotationOf(this);
}

QRectF LoaderOverlay::boxRect() const
{
    // Text 200 wide in a font 17 high gives a box max(120, 236) = 236 wide and 37 + 25 + 36 = 98
    // high; with no text the box is 120 x 73.
    const qreal textWidth = m_text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_text);
    const qreal textHeight = m_text.isEmpty() ? 0 : fontMetrics().height() + 8;
    const qreal width = qMax(kBoxMinWidth, textWidth + 2 * kPadding);
    const qreal height = kSpinnerSize + textHeight + 2 * kPadding;
    QRectF box(0, 0, width, height);
    box.moveCenter(QRectF(rect()).center());
    return box;
}

void LoaderOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    if (m_quarterTurn) {
        painter.translate(centre);
        painter.rotate(90);
        painter.translate(-centre);
    }
    const QRectF box = boxRect();
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, 10, 10);
    painter.fillPath(boxPath, QColor(0, 0, 0, 204));

    const QRectF spinner(box.center().x() - kSpinnerSize / 2, box.top() + kPadding, kSpinnerSize, kSpinnerSize);
    painter.save();
    painter.translate(spinner.center());
    // Turned about its own centre, on top of any quarter turn; restore() keeps this turn off the
    // text.
    painter.rotate(spinnerAngle());
    painter.translate(-spinner.center());
    if (!m_spinner.isNull()) {
        painter.drawImage(spinner, m_spinner);
    } else {
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree: this is a 270-degree clockwise arc starting at 12
        // o'clock.
        painter.drawArc(spinner.adjusted(3, 3, -3, -3), 90 * 16, -270 * 16);
    }
    painter.restore();

    if (!m_text.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(QRectF(box.left(), spinner.bottom() + 8, box.width(), fontMetrics().height()),
                         Qt::AlignCenter, m_text);
    }
}

void LoaderOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void LoaderOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void LoaderOverlay::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace platform
