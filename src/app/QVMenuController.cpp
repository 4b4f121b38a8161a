/*
 * Builds the menu overlay and carries out its choices. loadView installs a full-height,
 * 320-point-wide image view as the root. viewDidLoad calls setUp, which dims that root and adds
 * the brick image, the close button, the logo and a 270-point panel pinned to the bottom. addEntry
 * fills the panel with five 45-point rows. The Resistance, Cardio and Core rows go through
 * chooseProgram, which retunes the delegate's releases screen and then closes the menu. Settings
 * and Quick Reference open another screen, and every path ends in the delegate's CloseMenu.
 */
#include "app/QVMenuController.h"

#include "account/QVSettingsViewController.h"
#include "app/QVAppDelegate.h"
#include "core/common/Device.h"
#include "library/QVGripsMovementsViewController.h"
#include "library/QVReleasesViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewHelpers.h"


#include <QWidget>

QVMenuController::QVMenuController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVMenuController::loadView()
{
    // The menu's own view: a veil over whatever lies under it; it takes the touches.
    auto *root = new platform::ImageView;
    // The width is a fixed 320 points and the height follows the device, so the veil covers the
    // whole screen it lies over.
    root->setGeometry(0, 0, 320, QVAppDelegate::getDevice().screen_height());
    root->setUserInteractionEnabled(true);
    setView(root);
}

void QVMenuController::viewDidLoad()
{
    // setUp runs before the base class's viewDidLoad, so the view is fully built by the time that
    // runs.
    setUp();
    platform::ViewController::viewDidLoad();
}

void QVMenuController::setUp()
{
    QVAppDelegate *delegate = QVAppDelegate::shared();
    // Hides the welcome tree's bar; it is skipped when there is no delegate or no tree.
    if (delegate && delegate->navigationControllerWelcome())
        delegate->navigationControllerWelcome()->setNavigationBarHidden(true);

    const Device &device = QVAppDelegate::getDevice();
    const int height = device.screen_height();

    // The cast depends on loadView having set an ImageView as the root.
    auto *root = static_cast<platform::ImageView *>(view());
    // The alpha works out to 0.8 × 255 = 204, so the screen underneath shows through.
    root->setBackgroundColor(QColor(34, 34, 34, qRound(0.8 * 255)));

    const QImage brick = platform::ImageAssets::image(QStringLiteral("brick.png"));
    const QSize brickSize = platform::ImageAssets::pointSize(QStringLiteral("brick.png")).toSize();
    platform::addSubview(root, new platform::ImageView(QRect(QPoint(0, 0), brickSize), brick));

    // The close button sits at y 20 on version 7 or later and at y 10 otherwise.
    m_closeButton = new platform::Button(QRect(290, Device::isVersion7OrLater() ? 20 : 10, 18, 20));
    m_closeButton->setImage(platform::ImageAssets::image(QStringLiteral("closebutton.png")));
    connect(m_closeButton, &platform::Button::clicked, this, &QVMenuController::CloseButtonFucn);
    platform::addSubview(root, m_closeButton);

    auto *panel = new platform::ImageView;
    panel->setGeometry(0, height - 270, 320, 270);
    panel->setUserInteractionEnabled(true);
    // The panel must be stored before the addEntry calls, because each call adds its row to
    // m_vwmain. It is added to the root last, so it sits above the logo.
    m_vwmain = panel;

    // For a 568-point-high iPhone 5 screen, the logo's top is at 568 − 420 = 148; on other devices
    // it is 370 above the bottom.
    const int logoY = device.is_iphone5() ? height - 420 : height - 370;
    m_logo = new platform::ImageView(QRect(45, logoY, 235, 67), platform::ImageAssets::image(QStringLiteral("Logo.png")));
    platform::addSubview(root, m_logo);

    // The grips and movements reference has the free place above the programmes.
    addEntry(QStringLiteral("Quick Reference"), 45, QColor(72, 156, 160), &QVMenuController::funcQuickReference);
    // Rows run at y 45, 90, 135, 180 and 225, each 45 high, so the last one ends at 270, the
    // panel's height; the strip at y 0 to 45 stays empty.
    addEntry(QStringLiteral("Resistance"), 90, QColor(59, 169, 218), &QVMenuController::funcResistance);
    addEntry(QStringLiteral("Cardio"), 135, QColor(186, 104, 48), &QVMenuController::funcCardio);
    addEntry(QStringLiteral("Core"), 180, QColor(234, 194, 49), &QVMenuController::funcCore);
    addEntry(QStringLiteral("Settings"), 225, QColor(17, 17, 17), &QVMenuController::funcSettings);

    platform::addSubview(root, panel);
}

platform::Button *QVMenuController::addEntry(const QString &title, int y, const QColor &background,
                                             void (QVMenuController::*action)())
{
    auto *button = new platform::Button(QRect(0, y, 320, 45));
    // The leading spaces indent the title, since the content is left-aligned.
    button->setTitle(QStringLiteral("     ") + title);
    button->setFont(platform::Fonts::din(24));
    button->setBackgroundColor(background);
    button->setContentHorizontalAlignment(Qt::AlignLeft);
    connect(button, &platform::Button::clicked, this, action);
    platform::addSubview(m_vwmain, button);
    m_buttons.append(button);
    return button;
}

QList<platform::Button *> QVMenuController::buttons() const
{
    QList<platform::Button *> out;
    // The QPointers drop any button already destroyed, so the list holds only live buttons in
    // panel order.
    for (const QPointer<platform::Button> &button : m_buttons)
        if (button)
            out.append(button);
    return out;
}

void QVMenuController::chooseProgram(int programId)
{
    QVAppDelegate *delegate = QVAppDelegate::shared();
    if (!delegate)
        return;
    // Without a releases screen the choice is ignored, but the menu still closes.
    if (QVReleasesViewController *releases = delegate->viewControllerReleases()) {
        releases->setIntProgramId(programId);
        releases->resetClassWithNewValueWithID();
    }
    delegate->CloseMenu();
}

void QVMenuController::funcSettings()
{
    QVAppDelegate *delegate = QVAppDelegate::shared();
    if (!delegate)
        return;
    // The menu is closed before the settings screen is pushed on the welcome tree; with no tree,
    // only the close happens.
    delegate->CloseMenu();
    if (platform::NavigationController *tree = delegate->navigationControllerWelcome()) {
        tree->push(new QVSettingsViewController, true);
    }
}

void QVMenuController::funcQuickReference()
{
    // The reference is presented from the menu controller itself before the menu is closed.
    presentViewController(new QVGripsMovementsViewController, true);
    if (QVAppDelegate *delegate = QVAppDelegate::shared())
        delegate->CloseMenu();
}

void QVMenuController::CloseButtonFucn()
{
    if (QVAppDelegate *delegate = QVAppDelegate::shared())
        delegate->CloseMenu();
}
