/*
 * The cell paints its own background, its content view's colour and an optional bottom separator,
 * with both widgets translucent. The content view is sized to leave one pixel row for the
 * separator while it shows.
 */
#include "platform/ui/TableCell.h"

#include <QPainter>

namespace platform {

TableCell::TableCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier), m_contentView(new QWidget(this))
{
    // Colours may be translucent: each layer paints itself over what lies below.
    setAttribute(Qt::WA_TranslucentBackground);
    m_contentView->setAttribute(Qt::WA_TranslucentBackground);
}

void TableCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TableCell::setContentBackgroundColor(const QColor &color)
{
    m_contentBackground = color;
    update();
}

void TableCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
}

void TableCell::setSelected(bool selected)
{
    m_selected = selected;
}

void TableCell::prepareForReuse()
{
    setHighlighted(false);
    setSelected(false);
}

void TableCell::setSeparator(bool visible, const QColor &color, int insetLeft)
{
    m_separatorVisible = visible;
    m_separatorColor = color;
    m_separatorInset = insetLeft;
    // Called directly so the content view gives up or takes back the separator's pixel without
    // waiting for a real resize.
    resizeEvent(nullptr);
    update();
}

void TableCell::resizeEvent(QResizeEvent *)
{
    m_contentView->setGeometry(0, 0, width(), height() - (m_separatorVisible ? 1 : 0));
}

void TableCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // The content view is transparent; its colour is laid here, over the cell's own.
    painter.fillRect(m_contentView->geometry(), m_contentBackground);
    if (m_separatorVisible)
        painter.fillRect(QRect(m_separatorInset, height() - 1, width() - m_separatorInset, 1), m_separatorColor);
}

} // namespace platform
