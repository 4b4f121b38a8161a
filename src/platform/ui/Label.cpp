/*
 * Sets up a QLabel through attributes: plain text format, no background fill, transparent to mouse
 * events. The colour goes through the palette's WindowText role, and setElidedText shortens text
 * with the label's own font metrics.
 */
#include "platform/ui/Label.h"

#include "platform/ui/FilmControls.h"

#include <algorithm>

namespace platform {

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
}

Label::Label(const QRect &frame, const QString &text, QWidget *parent)
    : Label(parent)
{
    setGeometry(frame);
    setText(text);
}

void Label::setTextColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

QColor Label::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void Label::setNumberOfLines(int lines)
{
    m_lines = lines;
    // Any count other than 1 turns word wrap on; m_lines is kept for numberOfLines().
    setWordWrap(lines != 1);
}

void setElidedText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    const QRect box = label->contentsRect();
    // A 40x200 TurnedLabel with margin 4 elides to 200 - 8 = 192 pixels; the width never goes
    // below 0.
    const int run = qobject_cast<const TurnedLabel *>(label) ? box.height() : box.width();
    const int width = std::max(0, run - 2 * label->margin());
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, width));
}

} // namespace platform
