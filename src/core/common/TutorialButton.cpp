#include "core/common/TutorialButton.h"

#include "core/common/QVAppShell.h"
#include "core/common/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"

#include <QColor>

platform::Button *TutorialButton::make(QWidget *parent)
{
    const QColor orange(212, 99, 58);
    const Device &device = QVAppShell::getDevice();
    auto *button = new platform::Button(QRect(10, device.content_view_height() - 20, 300, 40), parent);
    button->setCornerRadius(5);
    button->setTitle(QStringLiteral("Ok, Got It"));
    button->setFont(platform::Fonts::light(18));
    button->setBackgroundColor(orange);
    button->setDimsWhenPressed(false);
    QObject::connect(button, &platform::Button::pressed, button, [button, orange] {
        QColor pressed = orange;
        pressed.setAlphaF(0.7);
        button->setBackgroundColor(pressed);
    });
    return button;
}
