/*
 * Builds a white page with a dark translucent top bar holding the centred title and a back button.
 * Each time the page appears it hides the navigation controller's own bar, and the back button
 * calls goBack, which dismisses or pops depending on how the page was shown.
 */
#include "core/common/QVPlaceholderViewController.h"

#include "core/common/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewHelpers.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

QVPlaceholderViewController::QVPlaceholderViewController(const QString &title, QObject *parent)
    : platform::ViewController(parent)
{
    setTitle(title);
}

void QVPlaceholderViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    QWidget *root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->setAutoFillBackground(true);

    // From version 7 on, the bar is 60 instead of 44 high and its title and button sit 20 lower.
    const bool version7 = Device::isVersion7OrLater();
    auto *bar = new platform::ImageView;
    bar->setGeometry(0, 0, 320, version7 ? 60 : 44);
    // Alpha 204 of 255 makes the bar about 80% opaque.
    bar->setBackgroundColor(QColor(34, 34, 34, 204));
    bar->setUserInteractionEnabled(true);
    platform::addSubview(root, bar);

    auto *label = new QLabel(title());
    label->setTextFormat(Qt::PlainText); // shown as written, never as markup
    label->setFont(platform::Fonts::din(26));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(40, version7 ? 20 : 0, 240, 40);
    platform::addSubview(bar, label);

    m_backButton = new platform::Button(QRect(0, version7 ? 20 : 0, 40, 40));
    m_backButton->setImage(platform::ImageAssets::image(QStringLiteral("arrow.png")));
    m_backButton->setImage(platform::ImageAssets::image(QStringLiteral("arrow-pressed.png")),
                           platform::Button::State::Highlighted);
    connect(m_backButton, &platform::Button::clicked, this, &QVPlaceholderViewController::goBack);
    platform::addSubview(bar, m_backButton);
}

void QVPlaceholderViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Hidden because the page draws its own bar.
    if (navigationController())
        navigationController()->setNavigationBarHidden(true);
}

void QVPlaceholderViewController::goBack()
{
    // A presented page is dismissed even when it also has a navigation controller; with neither,
    // nothing happens.
    if (presentingViewController())
        dismissViewController(true);
    else if (navigationController())
        navigationController()->pop(true);
}
