/*
 * Paints a turning image or arc at the angle Animator::rotationOf reports for this widget.
 * startAnimating and stopAnimating only register or end a rotation with the shared animator and
 * show or hide the widget according to m_hidesWhenStopped.
 */
#include "platform/ui/Spinner.h"

#include "platform/ui/Animator.h"

#include <QPainter>

namespace platform {

Spinner::Spinner(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(20, 20);
    hide();
}

void Spinner::setImage(const QPixmap &image)
{
    m_image = image;
    if (!image.isNull())
        resize(image.deviceIndependentSize().toSize());
    update();
}

void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Spinner::setPeriodMs(int periodMs)
{
    m_periodMs = std::max(periodMs, 1);
}

void Spinner::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    setVisible(!hides || m_animating);
}

void Spinner::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    Animator::shared().rotateForever(this, m_periodMs);
    show();
}

void Spinner::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    Animator::shared().stopRotation(this);
    if (m_hidesWhenStopped)
        hide();
}

QSize Spinner::sizeHint() const
{
    return m_image.isNull() ? QSize(20, 20) : m_image.deviceIndependentSize().toSize();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Moving the origin to the centre, turning, then moving back turns both the pixmap and the arc
    // in place.
    painter.translate(centre);
    painter.rotate(Animator::rotationOf(this));
    painter.translate(-centre);
    if (!m_image.isNull()) {
        painter.drawPixmap(rect(), m_image);
        return;
    }
    // Example: a 20x20 spinner gives 20/8 = 2.5 and a 24x24 one gives 3. The box is inset by the
    // pen width so the stroke stays inside the widget.
    const qreal pen = std::max<qreal>(2.0, std::min(width(), height()) / 8.0);
    painter.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Qt arc angles are sixteenths of a degree; starting at 90 degrees, the top, a negative span
    // draws clockwise.
    painter.drawArc(box, 90 * 16, -270 * 16); // three quarters, open at the top left
}

} // namespace platform
