/*
 * Paints a QAbstractButton by hand: a background fill clipped to rounded corners, then an image
 * chosen by state, then the title, placed side by side and aligned as a whole. Images are kept in
 * an array indexed by State. currentImage picks among them by priority, and both sizeHint and
 * paintEvent use its choice. Each setter stores its value and calls update(), so the next paint
 * shows the change. When dimming is on, the whole button is painted at a lower opacity while it is
 * held down.
 */
#include "platform/ui/Button.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

Button::Button(QWidget *parent)
    : QAbstractButton(parent)
{
    // Clicks never take keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

Button::Button(const QRect &frame, QWidget *parent)
    : Button(parent)
{
    setGeometry(frame);
}

void Button::setImage(const QImage &image, State state)
{
    m_images[static_cast<int>(state)] = image;
    update();
}

QImage Button::image(State state) const
{
    return m_images[static_cast<int>(state)];
}

QImage Button::currentImage() const
{
    const QImage &highlighted = m_images[static_cast<int>(State::Highlighted)];
    const QImage &selected = m_images[static_cast<int>(State::Selected)];
    const QImage &disabled = m_images[static_cast<int>(State::Disabled)];
    // Priority: the disabled image, then the pressed image, then the selected image. A selected
    // button without a selected image falls back to its highlighted one, and the Normal image is
    // the last choice. Each step applies only when that image is set.
    if (!isEnabled() && !disabled.isNull())
        return disabled;
    if (isDown() && !highlighted.isNull())
        return highlighted;
    if (m_selected && !selected.isNull())
        return selected;
    if (m_selected && !highlighted.isNull())
        return highlighted;
    return m_images[static_cast<int>(State::Normal)];
}

void Button::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void Button::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void Button::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void Button::setContentHorizontalAlignment(Qt::Alignment alignment)
{
    m_contentAlignment = alignment;
    update();
}

void Button::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void Button::setDimsWhenPressed(bool dims)
{
    m_dimsWhenPressed = dims;
    update();
}

qreal Button::alpha() const
{
    // The alpha applies only while the button is held down with dimming on.
    return (m_dimsWhenPressed && isDown()) ? kPressedAlpha : 1.0;
}

QSize Button::sizeHint() const
{
    const QImage image = currentImage();
    // The device-independent size counts a 2x image at half its pixel size.
    QSize size = image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
    if (!text().isEmpty()) {
        const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
        // Example: a 24×24 image and a 60×16 title give 100×24, that is 24 + 60 + 16 wide and
        // max(24, 16 + 8) high.
        size = QSize(size.width() + textSize.width() + 16, qMax(size.height(), textSize.height() + 8));
    }
    // With neither an image nor a title, the hint is 44×44.
    return size.isValid() ? size : QSize(44, 44);
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(alpha());

    const QRectF bounds = rect();
    // The clip keeps the background and the image inside the rounded corners.
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
    }
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(bounds, m_backgroundColor);

    const QImage image = currentImage();
    QSizeF imageSize = image.isNull() ? QSizeF() : image.deviceIndependentSize();
    const QString title = text();
    const qreal textWidth = title.isEmpty() ? 0 : fontMetrics().horizontalAdvance(title);
    if (!imageSize.isEmpty()) {
        // Shown at its own size, shrunk to fit when larger than the button.
        const qreal room = qMax<qreal>(1, bounds.width() - textWidth);
        // Example: bounds of 100×44, a title 60 wide and a 64×64 image leave a room of 40, so the
        // scale is min(1, 40/64, 44/64) = 0.625 and the image is drawn at 40×40.
        const qreal scale = qMin<qreal>(1.0, qMin(room / imageSize.width(), bounds.height() / imageSize.height()));
        imageSize *= scale;
    }
    const qreal contentWidth = imageSize.width() + textWidth;
    qreal x = bounds.left() + (bounds.width() - contentWidth) / 2;
    // AlignLeft is checked before AlignRight; without either, the content is centred.
    if (m_contentAlignment & Qt::AlignLeft)
        x = bounds.left();
    else if (m_contentAlignment & Qt::AlignRight)
        x = bounds.right() - contentWidth;
    if (!imageSize.isEmpty()) {
        const QRectF target(x, bounds.top() + (bounds.height() - imageSize.height()) / 2, imageSize.width(),
                            imageSize.height());
        painter.drawImage(target, image);
        x += imageSize.width();
    }
    if (!title.isEmpty()) {
        painter.setPen(m_titleColor);
        painter.setFont(font());
        // The title is drawn in a box exactly its own width, just after the image.
        painter.drawText(QRectF(x, bounds.top(), textWidth, bounds.height()), Qt::AlignCenter, title);
    }
}

} // namespace platform
