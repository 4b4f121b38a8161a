/*
 * Builds one track row from four tagged labels, a translucent white veil and a one-pixel bottom
 * line, all placed at fixed points for a 320-point-wide row. The turning download indicator and
 * the now-playing and paused animations are added as tagged subviews, and they are looked up and
 * removed only by tag, so the cell keeps no pointers to them. Each show call first removes its
 * earlier indicators, so repeated calls replace an indicator rather than stacking a second one.
 */
#include "library/QVCustomClassCell.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GifView.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"

#include <QLabel>

namespace {

// The tag is what lets the class screen find the label by tag instead of through the accessors.
QLabel *makeLabel(QWidget *parent, const QRect &frame, const QString &text, int size, const QColor &color,
                  int tag)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // shown as written, never as markup
    label->setGeometry(frame);
    label->setFont(platform::Fonts::light(size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    platform::setViewTag(label, tag);
    return label;
}

} // namespace

QVCustomClassCell::QVCustomClassCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableCell(reuseIdentifier, parent)
{
    // Every child geometry below is given in absolute points that assume this 320-point width.
    resize(320, kRowHeight);
    m_trackCount = makeLabel(this, QRect(5, 6, 30, 35), QStringLiteral("1"), 32, QColor(148, 146, 161), kTagTrackCount);
    m_trackCount->setAlignment(Qt::AlignCenter);
    m_trackTitle = makeLabel(this, QRect(45, 6, 150, 20), QStringLiteral("Title"), 16, QColor(63, 63, 63), kTagTrackTitle);
    m_trackSubTitle = makeLabel(this, QRect(45, 26, 190, 20), QStringLiteral("subtitle"), 9, QColor(147, 155, 160),
                                kTagTrackSubTitle);
    m_trackDuration = makeLabel(this, QRect(253, 6, 70, 40), QStringLiteral("3:00"), 20, QColor(146, 154, 159),
                                kTagTrackDuration);

    // The veil is created after the labels, so it stacks above them; its white is about 80% opaque
    // (alpha 204 of 255).
    m_overlay = new QWidget(this);
    m_overlay->setGeometry(0, 0, 320, kRowHeight);
    m_overlay->setAutoFillBackground(true);
    QPalette veil = m_overlay->palette();
    veil.setColor(QPalette::Window, QColor(255, 255, 255, int(0.8 * 255)));
    m_overlay->setPalette(veil);
    platform::setViewTag(m_overlay, kTagOverlay);

    // The row draws its own bottom line, on its last pixel row so that it stays inside the row.
    auto *line = new QWidget(this);
    // With a row height of 49, the line sits at y = 48, the row's last pixel row.
    line->setGeometry(0, kRowHeight - 1, 320, 1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, QColor(234, 234, 234));
    line->setPalette(linePalette);
}

QWidget *QVCustomClassCell::indicator(int tag) const
{
    // Only the first match is returned; nullptr when no subview carries the tag.
    const QList<QWidget *> views = platform::subviewsWithTag(this, tag);
    return views.isEmpty() ? nullptr : views.first();
}

void QVCustomClassCell::removeIndicators(int tag)
{
    for (QWidget *view : platform::subviewsWithTag(this, tag)) {
        view->hide();
        view->deleteLater();
        // Clearing the tag matters because deleteLater frees the view only once the event loop
        // runs; until then a lookup by tag would still find a view that is already hidden.
        platform::setViewTag(view, 0);
    }
}

void QVCustomClassCell::showDownloadIndicator(int turnMs)
{
    // The indicator at x = 275 sits inside the duration's column (x 253 to 323), so the duration
    // is hidden while the indicator shows.
    m_trackDuration->hide();
    removeIndicators(kTagDownloadIndicator);
    const QString name = QStringLiteral("download-indicator-at-track.png");
    auto *indicator = new platform::ImageView(QRect(QPoint(275, 11), platform::ImageAssets::pointSize(name).toSize()),
                                              platform::ImageAssets::image(name));
    platform::setViewTag(indicator, kTagDownloadIndicator);
    platform::addSubview(this, indicator);
    platform::Animator::shared().rotateForever(indicator, turnMs);
}

void QVCustomClassCell::hideDownloadIndicator()
{
    removeIndicators(kTagDownloadIndicator);
    m_trackDuration->show();
}

void QVCustomClassCell::showNowPlaying()
{
    showPlayingIndicator(kTagNowPlaying, QStringLiteral("audio-playing.gif"));
}

void QVCustomClassCell::showPaused()
{
    showPlayingIndicator(kTagPaused, QStringLiteral("audio-paused.gif"));
}

void QVCustomClassCell::hidePlayingIndicators()
{
    removeIndicators(kTagNowPlaying);
    removeIndicators(kTagPaused);
    m_trackDuration->show();
}

void QVCustomClassCell::showPlayingIndicator(int tag, const QString &gifName)
{
    // Both playing tags are cleared, so switching between playing and paused swaps the animation
    // and the two never show together.
    removeIndicators(kTagNowPlaying);
    removeIndicators(kTagPaused);
    auto *gif = new platform::GifView(platform::ImageAssets::path(gifName));
    const QSize size = platform::ImageAssets::pointSize(gifName).toSize();
    // The animation's right edge meets the duration's left edge: with the duration at x = 253 and
    // a 30-point-wide animation, x = 223.
    gif->setGeometry(m_trackDuration->x() - size.width(), 2, size.width(), size.height());
    platform::setViewTag(gif, tag);
    platform::addSubview(this, gif);
    gif->startAnimating();
}
