/*
 * Shows the confirmation screen after a password reset was requested: a header with a back button,
 * three white explanatory labels and an orange "Take me to Sign In" button. The constructor only
 * paints the dark background. resetPwdSuccessSetUp() must then be called once to build the widgets
 * and hide the navigation bar. Back pops one screen; the sign-in button pops to the screen at
 * index 1 of the page tree, if there is one.
 */
#include "account/QVResetPwdSuccessViewController.h"

#include "account/AccountLook.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>

QVResetPwdSuccessViewController::QVResetPwdSuccessViewController(QObject *parent)
    : platform::ViewController(parent)
{
    view();
    AccountLook::paintBackground(view(), AccountLook::dark(), 0.8);
}

void QVResetPwdSuccessViewController::resetPwdSuccessSetUp()
{
    QWidget *root = view();
    // The header, like the rest of this screen, is drawn at opacity 0.8 over the dark background.
    m_backButton = AccountLook::backHeader(root, 0.8, QStringLiteral("Almost there"), {100, 26}, {100, 8});
    connect(m_backButton, &platform::Button::clicked, this, &QVResetPwdSuccessViewController::BackButtonFucn);

    AccountLook::label(root, QRect(50, 90, 200, 100),
                       QStringLiteral("Please check your email account for instructions to reset your password."), 18,
                       Qt::white, 3);
    auto *question = AccountLook::label(root, QRect(90, 200, 130, 50), QStringLiteral("Why Email?"), 22, Qt::white, 1);
    question->setFont(platform::Fonts::din(22));
    AccountLook::label(root, QRect(50, 230, 200, 60), QStringLiteral("This helps us keep your account secure."), 18,
                       Qt::white, 2);
    m_signInButton = AccountLook::orangeButton(root, QRect(10, 380, 300, 40), QStringLiteral("Take me to Sign In"), 18,
                                               [this] { takeMeSignInButtonFunc(); });

    // Without a page tree the bar is left as it is; the buttons below then do nothing either.
    if (platform::NavigationController *tree = AccountLook::pageTree(this))
        tree->setNavigationBarHidden(true);
}

void QVResetPwdSuccessViewController::BackButtonFucn()
{
    if (platform::NavigationController *tree = AccountLook::pageTree(this))
        tree->pop(true);
}

void QVResetPwdSuccessViewController::takeMeSignInButtonFunc()
{
    platform::NavigationController *tree = AccountLook::pageTree(this);
    // With no page tree there is nothing to return to, so the tap is ignored.
    if (!tree)
        return;
    // The sign-in screen is the second; the welcome screen the first.
    if (platform::ViewController *signIn = tree->viewControllers().value(1))
        tree->popTo(signIn, true);
}
