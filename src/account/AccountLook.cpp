/*
 * Builds the shared widgets of the account screens. Each builder creates a platform widget, styles
 * it with the fixed colours and fonts, attaches it to the given parent through
 * platform::addSubview, and returns it so the caller can keep it or connect to it. The colour
 * accessors hand out function-local statics, so every screen reads the same QColor objects.
 * Device::isVersion7OrLater() switches the header's height and the header button's offset.
 * pageTree prefers the shell's welcome navigation controller over a screen's own, and pushOnResult
 * pushes onto that tree after a server answer.
 */
#include "account/AccountLook.h"

#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "core/common/QVAppShell.h"
#include "core/common/UtilityClass.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewHelpers.h"

#include <QRegularExpression>

const QColor &AccountLook::dark()
{
    // Built once on first call and kept for the program's life, so returning a reference is valid.
    // orange() and iconBackground() work the same way.
    static const QColor color(34, 34, 34);
    return color;
}

const QColor &AccountLook::orange()
{
    static const QColor color(212, 99, 58);
    return color;
}

const QColor &AccountLook::iconBackground()
{
    static const QColor color(127, 190, 193);
    return color;
}

void AccountLook::paintBackground(QWidget *root, const QColor &color, qreal alpha)
{
    // The caller's colour is copied, so the shared statics never change when the alpha is set.
    QColor fill = color;
    fill.setAlphaF(alpha);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, fill);
    root->setPalette(palette);
    // Without auto-fill, the palette's Window colour would not be painted behind the widget.
    root->setAutoFillBackground(true);
}

QWidget *AccountLook::headerBar(QWidget *root, qreal alpha)
{
    QColor fill = dark();
    fill.setAlphaF(alpha);
    // The bar is 60 high from version 7 and 44 before, and always 320 wide. Interaction is enabled
    // so that taps reach the button placed inside it.
    auto *bar = new platform::ImageView(QRect(0, 0, 320, Device::isVersion7OrLater() ? 60 : 44), QImage());
    bar->setBackgroundColor(fill);
    bar->setUserInteractionEnabled(true);
    platform::addSubview(root, bar);
    return bar;
}

platform::Button *AccountLook::headerButton(QWidget *header, const QString &imageName)
{
    // From version 7 the button sits at y 20, which is the lower 40 points of the 60-high bar.
    // Before version 7 it fills the 44-high bar from the top.
    auto *button = new platform::Button(Device::isVersion7OrLater() ? QRect(0, 20, 40, 40) : QRect(0, 0, 40, 40));
    button->setImage(platform::ImageAssets::image(imageName + QStringLiteral(".png")));
    const QImage pressed = platform::ImageAssets::image(imageName + QStringLiteral("-pressed.png"));
    button->setImage(pressed, platform::Button::State::Highlighted);
    button->setImage(pressed, platform::Button::State::Selected);
    platform::addSubview(header, button);
    return button;
}

platform::Button *AccountLook::backHeader(QWidget *root, qreal alpha, const QString &title, QPoint modernOrigin,
                                          QPoint olderOrigin, int titleFontSize)
{
    QWidget *header = headerBar(root, alpha);
    platform::Button *back = headerButton(header, QStringLiteral("arrow"));
    // The title origin is picked from the same version test that sized the bar.
    AccountLook::title(header, title, Device::isVersion7OrLater() ? modernOrigin : olderOrigin, titleFontSize);
    return back;
}

QLabel *AccountLook::title(QWidget *header, const QString &text, QPoint origin, int fontSize)
{
    // The 1×1 frame only places the label. It is resized after the font is set, because sizeHint
    // depends on the font.
    auto *label = new platform::Label(QRect(origin, QSize(1, 1)), text);
    label->setFont(platform::Fonts::din(fontSize));
    label->setTextColor(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(QRect(origin, label->sizeHint()));
    platform::addSubview(header, label);
    return label;
}

QLabel *AccountLook::label(QWidget *parent, const QRect &frame, const QString &text, int fontSize,
                           const QColor &color, int lines)
{
    auto *label = new platform::Label(frame, QString());
    label->setFont(platform::Fonts::light(fontSize));
    label->setTextColor(color);
    label->setAlignment(Qt::AlignCenter);
    label->setNumberOfLines(lines);
    // One-line labels get elided text that fits the frame. Multi-line labels take the full text
    // and let the label wrap it.
    if (lines == 1)
        platform::setElidedText(label, text);
    else
        label->setText(text);
    platform::addSubview(parent, label);
    return label;
}

platform::Button *AccountLook::orangeButton(QWidget *parent, const QRect &frame, const QString &title, int fontSize,
                                            std::function<void()> action)
{
    auto *button = new platform::Button(frame);
    button->setBackgroundColor(orange());
    button->setCornerRadius(10);
    button->setTitle(title);
    button->setFont(platform::Fonts::light(fontSize));
    // The screen shows its own pressed look, which stays until a release inside.
    button->setDimsWhenPressed(false);
    // Both connections use the button as their context, so they are dropped when the button is
    // destroyed. The action is moved into the click lambda, and an empty std::function is skipped.
    QObject::connect(button, &platform::Button::pressed, button, [button] { changeBackgroundColor(button); });
    QObject::connect(button, &platform::Button::clicked, button, [button, action = std::move(action)] {
        resetButtonBackGroundColor(button);
        if (action)
            action();
    });
    platform::addSubview(parent, button);
    return button;
}

void AccountLook::changeBackgroundColor(platform::Button *button)
{
    QColor pressed = orange();
    // The pressed look is the same orange at 70% alpha. resetButtonBackGroundColor restores full
    // alpha.
    pressed.setAlphaF(0.7);
    button->setBackgroundColor(pressed);
}

void AccountLook::resetButtonBackGroundColor(platform::Button *button)
{
    button->setBackgroundColor(orange());
}

platform::TextField *AccountLook::field(QWidget *parent, const QRect &frame, const QString &placeholder)
{
    auto *field = new platform::TextField(frame);
    field->setPlaceholderText(placeholder);
    field->setFont(platform::Fonts::light(15));
    field->setFrame(false);
    // Editing begins with a tap (or the keyboard bar), never because the focus moved on by
    // itself when another screen's view went away.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: none; }"));
    platform::addSubview(parent, field);
    return field;
}

platform::Button *AccountLook::clearButton(QWidget *parent, const QRect &holderFrame, const QRect &buttonFrame, int tag)
{
    // The white holder carries the clear button. Callers reach it afterwards as the button's
    // parentWidget().
    auto *holder = new platform::ImageView(holderFrame, QImage());
    holder->setBackgroundColor(Qt::white);
    holder->setUserInteractionEnabled(true);
    platform::addSubview(parent, holder);
    auto *button = new platform::Button(buttonFrame);
    button->setImage(platform::ImageAssets::image(QStringLiteral("textfield-clear-button.png")));
    // The tag is how a shared click handler tells which field's clear button was pressed.
    platform::setViewTag(button, tag);
    button->hide();
    platform::addSubview(holder, button);
    return button;
}

QWidget *AccountLook::icon(QWidget *parent, const QString &imageName, QPoint origin)
{
    // The frame takes the image's point size, so the icon is exactly as large as its picture.
    auto *icon = new platform::ImageView(QRect(origin, platform::ImageAssets::pointSize(imageName).toSize()),
                                         platform::ImageAssets::image(imageName));
    icon->setBackgroundColor(iconBackground());
    platform::addSubview(parent, icon);
    return icon;
}

QWidget *AccountLook::focusSink(QWidget *root)
{
    auto *sink = new QWidget(root);
    // With zero size it can never be clicked, but setFocus still moves the keyboard focus onto it.
    sink->setGeometry(0, 0, 0, 0);
    sink->setFocusPolicy(Qt::ClickFocus);
    return sink;
}

void AccountLook::showAlertView(const QString &title, const QString &message)
{
    platform::AlertView::showMessage(title, message, QStringLiteral("OK"));
}

void AccountLook::pushOnResult(const platform::ViewController *from, const QVariantMap &answer,
                               const std::function<platform::ViewController *()> &makeNext)
{
    // Only the presence of the key counts, whatever its value. makeNext is called only when a page
    // tree exists, so no screen is built otherwise.
    if (answer.contains(qv::notificationKey::Result)) {
        if (platform::NavigationController *tree = pageTree(from))
            tree->push(makeNext(), true);
    }
    UtilityClass::HideLoader();
}

platform::NavigationController *AccountLook::pageTree(const platform::ViewController *screen)
{
    // The shell's welcome navigation controller wins whenever it exists. The screen's own
    // controller is the fallback, and null comes back when neither is available.
    if (QVAppShell *shell = QVAppShell::shared(); shell && shell->navigationControllerWelcome())
        return shell->navigationControllerWelcome();
    return screen ? screen->navigationController() : nullptr;
}

bool AccountLook::validateEmailWithString(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}")));
    return pattern.match(text).hasMatch();
}
