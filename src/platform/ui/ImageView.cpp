/*
 * Paints one image in a widget in one of four content modes, over an optional background fill,
 * turned about the centre by the angle Animator reports for the widget. Each setter stores its
 * value and calls update(), so the next paintEvent draws the new state. imageRect() works out
 * where the image lands, and paintEvent draws into that rectangle.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/Animator.h"

#include <QPainter>
#include <QPixmap>

namespace platform {

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
    // Like the phone's image views, it lets touches through to what lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QRect &frame, const QImage &image, QWidget *parent)
    : ImageView(parent)
{
    setGeometry(frame);
    setImage(image);
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImageView::setPixmap(const QPixmap &pixmap)
{
    setImage(pixmap.toImage());
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void ImageView::setUserInteractionEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

bool ImageView::isUserInteractionEnabled() const
{
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF ImageView::imageRect() const
{
    const QRectF bounds = rect();
    if (m_image.isNull())
        return {};
    // In points: a 200x100 pixel image with a device pixel ratio of 2 gives 100x50.
    const QSizeF size = m_image.deviceIndependentSize();
    switch (m_mode) {
    case ContentMode::ScaleToFill:
        return bounds;
    case ContentMode::Center: {
        QRectF r(QPointF(), size);
        r.moveCenter(bounds.center());
        return r;
    }
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        // A 100x50 image in a 200x200 view: AspectFit gives 200x100 and AspectFill 400x200, both
        // centred. AspectFill spills over the bounds, hence the clip when painting.
        const QSizeF scaled = size.scaled(bounds.size(), m_mode == ContentMode::AspectFit ? Qt::KeepAspectRatio
                                                                                          : Qt::KeepAspectRatioByExpanding);
        QRectF r(QPointF(), scaled);
        r.moveCenter(bounds.center());
        return r;
    }
    }
    return bounds;
}

QSize ImageView::sizeHint() const
{
    return m_image.isNull() ? QSize() : m_image.deviceIndependentSize().toSize();
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The default transparent background skips the fill.
    if (m_background.alpha() > 0)
        painter.fillRect(rect(), m_background);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_mode == ContentMode::AspectFill)
        painter.setClipRect(rect());
    // Turned about the widget's centre, so a spinning image stays in place.
    if (const qreal angle = Animator::rotationOf(this); angle != 0.0) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(angle);
        painter.translate(-centre);
    }
    painter.drawImage(imageRect(), m_image);
}

} // namespace platform
