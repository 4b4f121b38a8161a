#include "platform/ui/Spinner.h"

#include <QPainter>
#include <QTimer>

namespace platform {

Spinner::Spinner(QWidget *parent) : QWidget(parent), m_frameTimer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frameTimer->setInterval(33);
    connect(m_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    resize(20, 20);
    if (m_hidesWhenStopped)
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
    m_started.start();
    m_frameTimer->start();
    show();
    update();
}

void Spinner::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_frameTimer->stop();
    if (m_hidesWhenStopped)
        hide();
    update();
}

qreal Spinner::angleAt(qint64 elapsedMs, int periodMs)
{
    if (periodMs <= 0 || elapsedMs <= 0)
        return 0;
    return 360.0 * qreal(elapsedMs % periodMs) / periodMs;
}

qreal Spinner::angle() const
{
    return m_animating ? angleAt(m_started.elapsed(), m_periodMs) : 0;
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
    painter.translate(centre);
    painter.rotate(angle());
    painter.translate(-centre);
    if (!m_image.isNull()) {
        painter.drawPixmap(rect(), m_image);
        return;
    }
    const qreal pen = std::max<qreal>(2.0, std::min(width(), height()) / 8.0);
    QPen arc(m_color, pen, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.drawArc(box, 90 * 16, -270 * 16); // three quarters, open at the top left
}

} // namespace platform
