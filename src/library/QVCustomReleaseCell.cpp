/*
 * Builds one row of the releases list and runs its turning download indicator. The constructor
 * lays the thumbnail, two plain-text labels, the arrow and a translucent white veil directly on
 * the cell, in that order, so the veil is made last and stacks above the texts and the arrow.
 * rotateDownloadIndicator first clears any earlier indicator, then hides the arrow and adds a new
 * view that carries kDownloadIndicatorTag and is turned by the shared animator.
 * removeDownloadIndicator and downloadIndicator find indicators only through that tag, so the tag
 * is the single link between the three methods.
 */
#include "library/QVCustomReleaseCell.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"

#include <QLabel>

namespace {
const QString kStatusImage = QStringLiteral("side arrow.png");
const QString kIndicatorImage = QStringLiteral("download-indicator-at-track.png");

QLabel *makeLabel(const QRect &frame, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // shown as written, never as markup
    label->setGeometry(frame);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    // Clicks pass through the label to the cell, so tapping on the text still selects the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

QVCustomReleaseCell::QVCustomReleaseCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableCell(reuseIdentifier, parent)
{
    resize(320, kHeight);
    imageViewThumbnail = new platform::ImageView(QRect(0, 0, 74, kHeight), QImage(), this);

    // Texts start 20 points right of the thumbnail: 74 + 20 = 94.
    const int textX = imageViewThumbnail->width() + 20;
    _lbl_heading = makeLabel(QRect(textX, 28, 200, 20), platform::Fonts::light(19), Qt::black, this);
    _lbl_date = makeLabel(QRect(textX, 58, 200, 15), platform::Fonts::light(14), QColor(63, 63, 63), this);

    const QSize arrow = platform::ImageAssets::pointSize(kStatusImage).toSize();
    // Centres the arrow on y 55, half the 110-point row; a 20-point-high arrow gets its top at 45.
    _imageViewStatus = new platform::ImageView(QRect(300, 55 - arrow.height() / 2, arrow.width(), arrow.height()),
                                               platform::ImageAssets::image(kStatusImage), this);

    vw_OverLayView = new platform::ImageView(QRect(0, 0, 320, kHeight), QImage(), this);
    // A white veil at 0.4 opacity, which is alpha 102 after rounding.
    vw_OverLayView->setBackgroundColor(QColor(255, 255, 255, qRound(0.4 * 255)));
    // The tag lets other code find the veil by number rather than through the field.
    platform::setViewTag(vw_OverLayView, kOverlayTag);
}

void QVCustomReleaseCell::rotateDownloadIndicator()
{
    // Removing first keeps at most one indicator on the cell, so repeated calls never stack
    // turning views.
    removeDownloadIndicator();
    _imageViewStatus->hide();
    const QSize size = platform::ImageAssets::pointSize(kIndicatorImage).toSize();
    // Made without a parent and tagged before it is added; being added after the veil, it lies
    // above it.
    auto *indicator = new platform::ImageView(QRect(QPoint(275, 40), size), platform::ImageAssets::image(kIndicatorImage));
    platform::setViewTag(indicator, kDownloadIndicatorTag);
    platform::addSubview(this, indicator);
    platform::Animator::shared().rotateForever(indicator, kIndicatorTurnMs);
}

void QVCustomReleaseCell::removeDownloadIndicator()
{
    for (QWidget *indicator : platform::subviewsWithTag(this, kDownloadIndicatorTag)) {
        // The rotation is stopped before the view leaves the cell, so the animator no longer
        // drives a view that is going away.
        platform::Animator::shared().stopRotation(indicator);
        platform::removeFromSuperview(indicator);
        // The deletion waits for the event loop, after the view is already detached and invisible.
        indicator->deleteLater();
    }
}

QWidget *QVCustomReleaseCell::downloadIndicator() const
{
    const QList<QWidget *> found = platform::subviewsWithTag(this, kDownloadIndicatorTag);
    // Returns null when no indicator is on the cell; with several, the first one found.
    return found.isEmpty() ? nullptr : found.constFirst();
}
