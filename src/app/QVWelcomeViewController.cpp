/*
 * Shows the welcome screen with two ways onward. viewDidLoad lays the background, the logo, the
 * welcome text, the Sign In button, the access note and the Register link. Sign In pushes the
 * login screen and Register pushes a set-up registration form. Both go on the tree pageTree picks,
 * which is the delegate's welcome tree when it exists, else the screen's own navigation
 * controller. Sign In shows its own pressed look: pressing it fades the orange, and a release
 * inside restores it before the push.
 */
#include "app/QVWelcomeViewController.h"

#include "app/QVAppDelegate.h"
#include "account/QVRegisterViewController.h"
#include "signin/QVLoginViewController.h"
#include "core/common/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewHelpers.h"


#include <QLabel>
#include <QWidget>

namespace {
const QColor kOrange(212, 99, 58);

platform::NavigationController *pageTree(platform::ViewController *screen)
{
    // The delegate's welcome tree wins even when the screen sits in another navigation controller.
    if (QVAppDelegate *delegate = QVAppDelegate::shared(); delegate && delegate->navigationControllerWelcome())
        return delegate->navigationControllerWelcome();
    return screen->navigationController();
}

QLabel *whiteLabel(const QRect &frame, const QString &text, int fontSize)
{
    auto *label = new QLabel(text);
    // Plain text format keeps characters such as "<" from being read as rich text.
    label->setTextFormat(Qt::PlainText); // shown as written, never as markup
    label->setGeometry(frame);
    label->setFont(platform::Fonts::light(fontSize));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
} // namespace

QVWelcomeViewController::QVWelcomeViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

QString QVWelcomeViewController::backgroundImageName()
{
    return QVAppDelegate::getDevice().is_iphone5() ? QStringLiteral("WelcomeScreen-new-568h.png")
                                                    : QStringLiteral("WelcomeScreen-new.png");
}

void QVWelcomeViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The bar is hidden here and again in viewWillAppear, so it stays hidden when the user comes
    // back to this screen.
    if (platform::NavigationController *tree = pageTree(this))
        tree->setNavigationBarHidden(true);

    QWidget *root = view();
    const int height = QVAppDelegate::getDevice().screen_height();
    platform::addSubview(root, new platform::ImageView(QRect(0, 0, 320, height),
                                                       platform::ImageAssets::image(backgroundImageName())));
    platform::addSubview(root, new platform::ImageView(QRect(45, 130, 235, 67),
                                                       platform::ImageAssets::image(QStringLiteral("Logo.png"))));
    platform::addSubview(root, whiteLabel(QRect(48, 200, 225, 79),
                                          QStringLiteral("Welcome to Quorvane Exclusive Members Hub"), 18));

    m_signInButton = new platform::Button(QRect(15, 315, 290, 42));
    m_signInButton->setBackgroundColor(kOrange);
    m_signInButton->setCornerRadius(5);
    m_signInButton->setTitle(QStringLiteral("Sign In"));
    m_signInButton->setTitleColor(Qt::white);
    m_signInButton->setFont(platform::Fonts::light(18));
    // The screen shows its own pressed look: a paler orange that stays until a release inside.
    m_signInButton->setDimsWhenPressed(false);
    platform::Button *button = m_signInButton;
    // A press only changes the colour; a release outside the button leaves the paler orange in
    // place.
    connect(button, &platform::Button::pressed, this, [button] { changeBackgroundColor(button); });
    // The colour is restored before the push, so the button looks normal when the user comes back.
    connect(button, &platform::Button::clicked, this, [this, button] {
        resetButtonBackGroundColor(button);
        goToLoginPage();
    });
    platform::addSubview(root, button);

    // The note's frame (y 325 to 465) overlaps the button's lower part (y 315 to 357), which is
    // why it must let touches through.
    QLabel *note = whiteLabel(QRect(25, 325, 265, 140),
                              QStringLiteral("Quorvane Members Hub is a product only available to certified "
                                             "Quorvane members. Please register if you would like access."),
                              10);
    // It lies over the lower part of the button, which keeps the touches.
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::addSubview(root, note);

    // The way to the sign-up form the note speaks of, under it.
    m_registerButton = new platform::Button(QRect(85, 430, 150, 30));
    m_registerButton->setTitle(QStringLiteral("Register"));
    m_registerButton->setTitleColor(Qt::white);
    QFont linkFont = platform::Fonts::light(14);
    linkFont.setUnderline(true);
    m_registerButton->setFont(linkFont);
    connect(m_registerButton, &platform::Button::clicked, this, &QVWelcomeViewController::goToRegisterView);
    platform::addSubview(root, m_registerButton);
}

void QVWelcomeViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (platform::NavigationController *tree = pageTree(this))
        tree->setNavigationBarHidden(true);
}

void QVWelcomeViewController::goToLoginPage()
{
    platform::NavigationController *tree = pageTree(this);
    // Without a tree the tap does nothing.
    if (!tree)
        return;
    tree->push(new QVLoginViewController, true);
}

void QVWelcomeViewController::goToRegisterView()
{
    platform::NavigationController *tree = pageTree(this);
    if (!tree)
        return;
    auto *form = new QVRegisterViewController;
    // The form is set up before it is pushed, so it is built before the tree shows it.
    form->registerViewSetUp();
    tree->push(form, true);
}

void QVWelcomeViewController::changeBackgroundColor(platform::Button *button)
{
    QColor pressed = kOrange;
    // The pressed look keeps the orange hue at 70% opacity, so what lies behind the button shows
    // through.
    pressed.setAlphaF(0.7);
    button->setBackgroundColor(pressed);
}

void QVWelcomeViewController::resetButtonBackGroundColor(platform::Button *button)
{
    button->setBackgroundColor(kOrange);
}
