/*
 * Builds the class screen's header in code and hands back pointers to its widgets in one value.
 * build lays the picture-side views on `root` first: the blurred picture, a translucent strip, the
 * artwork, two shadowed labels, the sync button, the hidden video button and the hidden ring
 * frame. It then lays the dark bar with back, menu and title on top. Frames that differ follow the
 * two layouts chosen by Device::isVersion7OrLater. showRing and hideRing toggle the ring frame and
 * its turning image through the shared Animator; showRing also hides the sync and video buttons,
 * and the screen shows them again itself.
 */
#include "library/ClassHeaderViews.h"

#include "core/common/Device.h"
#include "core/common/QVAppShell.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>

namespace {

// White plain text on a see-through background, so the picture behind the header shows around the
// glyphs; the caller picks the alignment.
QLabel *whiteLabel(QWidget *parent, const QRect &frame, const QFont &font, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // shown as written, never as markup
    label->setGeometry(frame);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(alignment);
    return label;
}

// A left-aligned white label with a hard grey shadow one point below it (blur 0), so the text
// stays readable on a light part of the picture.
QLabel *shadowedLabel(QWidget *parent, const QRect &frame, const QFont &font)
{
    QLabel *label = whiteLabel(parent, frame, font, Qt::AlignLeft | Qt::AlignVCenter);
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(0);
    shadow->setOffset(0, 1);
    shadow->setColor(Qt::gray);
    label->setGraphicsEffect(shadow);
    return label;
}

// Looks up a bundled image by its file name; the names passed here are plain ASCII, hence
// QLatin1String.
QImage asset(const char *name)
{
    return platform::ImageAssets::image(QLatin1String(name));
}

// The image's size in points, rounded to whole units by toSize, so a button's frame matches its
// picture.
QSize pointSize(const char *name)
{
    return platform::ImageAssets::pointSize(QLatin1String(name)).toSize();
}

} // namespace

ClassHeaderViews ClassHeaderViews::build(QWidget *root, double progress)
{
    ClassHeaderViews v;
    // Picks every frame that differs between the layouts: the later one sets the artwork's top at
    // 70 instead of 58 and makes the bar 60 tall instead of 44.
    const bool modern = Device::isVersion7OrLater();

    v.background = new platform::ImageView(root);
    // Spans the window width and the screen height less 10.
    v.background->setGeometry(0, 0, platform::Window::kWidth, QVAppShell::getDevice().screen_height() - 10);
    v.background->setContentMode(platform::ImageView::ContentMode::AspectFill);
    v.background->setUserInteractionEnabled(true);
    // Every picture-side view below is a child of the background, so they move and hide with it.
    QWidget *picture = v.background;

    // A black strip at 10% opacity (int(0.1 * 255) = 25) from y 44 to y 194, darkening the picture
    // behind the labels.
    platform::colouredView(picture, QRect(0, 44, 320, 150), QColor(0, 0, 0, int(0.1 * 255)));

    v.classImage = new platform::ImageView(picture);
    v.classImage->setGeometry(modern ? QRect(12, 70, 74, 110) : QRect(12, 58, 74, 110));

    v.classType = shadowedLabel(picture, QRect(110, 55, 200, 50), platform::Fonts::din(22));
    v.titleName = shadowedLabel(picture, QRect(110, 78, 200, 50), platform::Fonts::light(14));

    // The button takes its image's size at 110,122, the same point as the ring frame that replaces
    // it while a download runs.
    v.sync = new platform::Button(QRect(QPoint(110, 122), pointSize("sync-button.png")), picture);
    v.sync->setImage(asset("sync-button.png"));

    // Starts hidden; the screen shows it once the class is complete.
    v.video = new platform::Button(QRect(160, 122, 50, 50), picture);
    v.video->setImage(asset("videoButtonroutine.png"));
    v.video->hide();

    // A 46-point circle drawn by the style sheet: a radius of 23 is half the side, and the
    // object-name selector keeps the rule off the frame's children.
    auto *ringFrame = new QFrame(picture);
    ringFrame->setObjectName(QStringLiteral("ringFrame"));
    ringFrame->setGeometry(110, 122, 46, 46);
    ringFrame->setStyleSheet(
        QStringLiteral("#ringFrame { border: 3px solid white; border-radius: 23px; background: transparent; }"));
    ringFrame->hide();
    v.ringFrame = ringFrame;

    v.ring = new platform::CircularProgressView(ringFrame);
    // A 19.8 radius centred at 23,23 gives a square of about 39.6 points starting near 3,3, which
    // lies just inside the 3-point white border.
    const qreal radius = 19.8;
    v.ring->setGeometry(QRectF(23 - radius, 23 - radius, 2 * radius, 2 * radius).toRect());
    v.ring->setLineWidth(radius);
    v.ring->setProgressColor(QColor(72, 156, 160));
    v.ring->setTrackColor(Qt::transparent);
    // A fraction from 0 to 1, taken from the screen's current value so the ring starts where the
    // download stands.
    v.ring->setProgress(progress);

    v.ringImage = new platform::ImageView(QRect(QPoint(9, 9), pointSize("download-indicator-at-top.png")),
                                          asset("download-indicator-at-top.png"), ringFrame);
    // Tagged so other code can find the turning image by its tag.
    platform::setViewTag(v.ringImage, kTagRingImage);
    // Raised over the ring, so the image is drawn above the progress.
    v.ringImage->raise();

    // Added to root after the picture, so it lies over it: dark grey at int(0.8 * 255) = 204
    // alpha, 60 tall in the later layout and 44 in the earlier.
    v.bar = platform::colouredView(root, modern ? QRect(0, 0, 320, 60) : QRect(0, 0, 320, 44),
                                   QColor(34, 34, 34, int(0.8 * 255)));
    v.back = new platform::Button(modern ? QRect(0, 20, 40, 40) : QRect(0, 2, 40, 40), v.bar);
    v.back->setImage(asset("arrow.png"));
    // The pressed and selected states share one image.
    v.back->setImage(asset("arrow-pressed.png"), platform::Button::State::Highlighted);
    v.back->setImage(asset("arrow-pressed.png"), platform::Button::State::Selected);

    v.menu = new platform::Button(QRect(QPoint(288, modern ? 25 : 10), pointSize("navigation-menu.png")), v.bar);
    v.menu->setImage(asset("navigation-menu.png"));

    v.title = whiteLabel(v.bar, modern ? QRect(135, 26, 100, 34) : QRect(135, 8, 100, 40), platform::Fonts::din(26),
                         Qt::AlignCenter);
    v.title->setText(QStringLiteral("Class"));
    // adjustSize fits the label to its text and keeps the top-left corner, so the title starts at
    // x 135 instead of being centred in its 100-wide frame.
    v.title->adjustSize(); // origin stays
    return v;
}

// Stops the image's rotation before starting it again, so each call begins a fresh rotation of
// turnMs per turn.
void ClassHeaderViews::showRing(int turnMs) const
{
    ringFrame->show();
    ringFrame->raise();
    platform::Animator &animator = platform::Animator::shared();
    animator.stopRotation(ringImage);
    animator.rotateForever(ringImage, turnMs);
    sync->hide();
    video->hide();
}

void ClassHeaderViews::hideRing() const
{
    ringFrame->hide();
    // Stops the rotation as well as hiding the frame, so the hidden image does not keep animating.
    platform::Animator::shared().stopRotation(ringImage);
}
