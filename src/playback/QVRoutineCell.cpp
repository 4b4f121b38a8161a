/*
 * Builds one row of the routine list and fills it from a step record. The constructor lays out six
 * labels on two lines within the 45-point row, with a dotted separator along the foot and a hidden
 * grey bar. fill() then writes every label and switches between the separator and the bar
 * according to endsBlock(). Because fill() sets each label and both visibilities, a reused cell
 * keeps nothing of its earlier step.
 */
#include "playback/QVRoutineCell.h"

#include "core/store/Steps.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewHelpers.h"

#include <algorithm>

namespace {

// Makes a light 12-point label with no text. Vertical centring is always added, so callers pass
// only the horizontal alignment.
platform::Label *stepLabel(QWidget *cell, const QRect &frame, const QColor &colour,
                           Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = new platform::Label(frame, QString(), cell);
    label->setFont(platform::Fonts::light(12));
    label->setTextColor(colour);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

QVRoutineCell::QVRoutineCell(QWidget *parent)
    : platform::TableCell(kReuseIdentifier, parent)
{
    const QColor grey = QColor::fromRgbF(0.5, 0.5, 0.5);
    m_musicTime = stepLabel(this, QRect(12, 2, 35, 20), grey);
    m_songStructure = stepLabel(this, QRect(55, 2, 40, 20), grey);
    m_musicCue = stepLabel(this, QRect(100, 2, 180, 20), grey);
    m_reps = stepLabel(this, QRect(284, 2, 45, 20), Qt::black);
    m_exercise = stepLabel(this, QRect(12, 20, 250, 20), Qt::black);
    m_exercise->setText(QStringLiteral("3:00"));
    m_count = stepLabel(this, QRect(284, 22, 30, 20), QColor(72, 156, 160), Qt::AlignHCenter);

    const QImage dots = platform::ImageAssets::image(QStringLiteral("dot.png"));
    const int dotsHeight = qRound(platform::ImageAssets::pointSize(QStringLiteral("dot.png")).height());
    m_separator = new platform::ImageView(QRect(0, 39, 320, dotsHeight), dots, this);
    // The bar covers y 40 to 45, the last five points of the row. It starts hidden, so a fresh
    // cell shows the separator until fill() decides.
    m_blockEnd = platform::colouredView(contentView(), QRect(0, 40, 320, 5), QColor(234, 234, 234));
    m_blockEnd->hide();
}

void QVRoutineCell::fill(const Steps &step)
{
    // A step without a music time shows "00:00".
    m_musicTime->setText(musicTimeText(step.music_time.value_or(0)));
    platform::setElidedText(m_songStructure, step.song_structure);
    platform::setElidedText(m_musicCue, step.music_cue);
    platform::setElidedText(m_reps, step.reps);
    platform::setElidedText(m_exercise, step.exercise);
    platform::setElidedText(m_count, step.count);
    const bool blockEnd = endsBlock(step);
    m_blockEnd->setVisible(blockEnd);
    m_separator->setVisible(!blockEnd);
}

QString QVRoutineCell::musicTimeText(qint64 seconds)
{
    // Negative times clamp to zero, so -5 gives "00:00". For 65, minutes is 1 and the seconds are
    // 65 - 60 = 5, giving "01:05".
    seconds = std::max<qint64>(0, seconds); // a time from the server before the music starts
    const qint64 minutes = seconds / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds - 60 * minutes, 2, 10, QLatin1Char('0'));
}

bool QVRoutineCell::endsBlock(const Steps &step)
{
    // An exact, case-sensitive match: "block_end", or the value with a trailing space, does not
    // end a block.
    return step.block_reference == QLatin1String("Block_end");
}
