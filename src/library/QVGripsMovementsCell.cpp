/*
 * Builds one row of the grips and movements list and fits its texts to their frames. The
 * constructor puts a hidden 51 × 51 thumbnail and two labels on the content view. fill sets the
 * name, elided, and the description as cut by twoLines, then clears thumbnailAddress and the
 * picture, so a reused row shows nothing of its previous item. The list controller sets
 * thumbnailAddress after fill and checks it again before calling showThumbnail, which sets the
 * picture and shows it.
 */
#include "library/QVGripsMovementsCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>

namespace {

// A palette colour rather than a style sheet: style sheets make every paint of a row slower.
QLabel *makeLabel(const QRect &frame, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new platform::Label(frame, QString(), parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText); // the server's text is never markup
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextColor(color);
    return label;
}

} // namespace

QVGripsMovementsCell::QVGripsMovementsCell(QWidget *parent)
    : platform::TableCell(kReuseIdentifier, parent)
{
    resize(320, kHeight);
    QWidget *content = contentView();
    m_thumbnail = new platform::ImageView(QRect(0, 0, 51, 51), QImage(), content);
    m_thumbnail->hide();
    m_name = makeLabel(QRect(57, 2, 200, 22), platform::Fonts::light(15), Qt::black, content);
    // An 80-point frame from y −5 centres its text on y 35, below the name.
    m_description = makeLabel(QRect(57, -5, 240, 80), platform::Fonts::light(12), QColor(153, 153, 153), content);
}

void QVGripsMovementsCell::fill(const QString &name, const QString &description)
{
    platform::setElidedText(m_name, name);
    m_description->setText(twoLines(description, m_description->font(), m_description->width()));
    thumbnailAddress.clear();
    // The view is hidden and emptied until showThumbnail brings a picture.
    m_thumbnail->hide();
    m_thumbnail->setImage(QImage());
}

void QVGripsMovementsCell::showThumbnail(const QImage &image)
{
    m_thumbnail->setImage(image);
    m_thumbnail->show();
}

QString QVGripsMovementsCell::twoLines(const QString &text, const QFont &font, int width)
{
    // Line breaks of the text count as blanks: the label shows two lines at most.
    const QString flat = text.simplified();
    QTextLayout layout(flat, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // An empty text gives no valid line and comes back as it is.
    if (!first.isValid()) {
        layout.endLayout();
        return flat;
    }
    first.setLineWidth(width);
    QTextLine second = layout.createLine();
    // A text that fits on one line also comes back unchanged.
    if (!second.isValid()) {
        layout.endLayout();
        return flat;
    }
    second.setLineWidth(width);
    layout.endLayout();
    // The first line keeps what the layout fitted into the width, with its end blanks trimmed.
    const QString head = flat.left(first.textLength()).trimmed();
    const QString rest = flat.mid(second.textStart());
    // Everything from the second line on is squeezed into one line cut with "…"; a text needing
    // three lines thus shows the first line whole and the rest elided.
    return head + QLatin1Char('\n') + QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}
