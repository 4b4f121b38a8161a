/*
 * Builds and takes away the tagged tutorial steps of a screen. show() lays a black view 320 wide
 * and as tall as the content area plus 44, sets its tag, and puts the picture and the shared "Ok,
 * Got It" button on it. remove() later finds those steps by the same tag, so a screen must show
 * and remove a step with one tag value.
 */
#include "core/common/TutorialOverlay.h"

#include "core/common/Device.h"
#include "core/common/QVAppShell.h"
#include "core/common/TutorialButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"

#include <QColor>
#include <QWidget>

QWidget *TutorialOverlay::show(QWidget *view, int tag, qreal backgroundAlpha, const QString &pictureName,
                               const QRect &pictureFrame, QObject *context, std::function<void()> done)
{
    const Device &device = QVAppShell::getDevice();
    // The alpha is truncated to an integer: 0.7 gives 0.7 * 255 = 178.5, so 178.
    QWidget *step = platform::colouredView(view, QRect(0, 0, 320, device.content_view_height() + 44),
                                           QColor(0, 0, 0, int(backgroundAlpha * 255)));
    platform::setViewTag(step, tag);
    new platform::ImageView(pictureFrame, platform::ImageAssets::image(pictureName), step);

    platform::Button *button = TutorialButton::make();
    // `context` is the receiver, so the connection ends when `context` is destroyed and `done`
    // then never runs.
    QObject::connect(button, &platform::Button::clicked, context, std::move(done));
    platform::addSubview(step, button);
    step->show();
    step->raise();
    return step;
}

void TutorialOverlay::remove(QWidget *view, int tag)
{
    for (QWidget *step : platform::subviewsWithTag(view, tag)) {
        // Clearing the tag means a lookup made before the deferred deletion no longer finds this
        // step, so a second remove() does not hide or delete it again.
        platform::setViewTag(step, 0);
        step->hide();
        step->deleteLater();
    }
}
