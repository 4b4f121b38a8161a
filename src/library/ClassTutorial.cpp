/*
 * Shows the class screen's two tutorial overlays through TutorialOverlay, each under its tag so
 * that removeStep can take it away later; the first overlay is topped with a drawing of the sync
 * button at its place on the header.
 */
#include "library/ClassTutorial.h"

#include "core/common/Device.h"
#include "core/common/QVAppShell.h"
#include "core/common/TutorialOverlay.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"

#include <QRect>
#include <QWidget>

void ClassTutorial::showStepOne(QWidget *view, QObject *context, std::function<void()> done)
{
    QWidget *step = TutorialOverlay::show(view, kTagStepOne, 0.9, QStringLiteral("class-learn1.png"),
                                          QRect(0, 200, 320, 114), context, std::move(done));
    // The step is set to 0.9 opacity again after TutorialOverlay::show returns.
    platform::Animator::setOpacity(step, 0.9);
    // Above the first picture: a transparent layer with the sync button drawn where it lies.
    auto *layer = new platform::ImageView(QRect(QPoint(0, 0), step->size()), QImage(), step);
    layer->setUserInteractionEnabled(true);
    // The step's direct buttons, its "Ok, Got It" among them, move into the layer so they lie
    // above it and keep taking clicks.
    for (QWidget *child : step->findChildren<platform::Button *>(QString(), Qt::FindDirectChildrenOnly))
        platform::addSubview(layer, child);
    // When is_iphone5 answers true the drawing sits at y 120, otherwise at y 121.
    const QRect syncFrame =
        QVAppShell::getDevice().is_iphone5() ? QRect(110, 120, 50, 50) : QRect(110, 121, 50, 50);
    new platform::ImageView(syncFrame, platform::ImageAssets::image(QStringLiteral("sync-button.png")), layer);
    layer->show();
}

void ClassTutorial::showStepTwo(QWidget *view, QObject *context, std::function<void()> done)
{
    TutorialOverlay::show(view, kTagStepTwo, 0.8, QStringLiteral("class-learn2.png"), QRect(0, 146, 320, 147),
                          context, std::move(done));
}

void ClassTutorial::removeStep(QWidget *view, int tag)
{
    TutorialOverlay::remove(view, tag);
}
