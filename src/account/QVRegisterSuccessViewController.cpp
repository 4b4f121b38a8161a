/*
 * Shows the thanks screen after a sign-up. registerSuccessSetUp must be called after construction
 * to build the header, the two labels and the "Close" button. Back pops one page off the page
 * tree, while Close pops down to its root.
 */
#include "account/QVRegisterSuccessViewController.h"

#include "account/AccountLook.h"
#include "platform/ui/NavigationController.h"

QVRegisterSuccessViewController::QVRegisterSuccessViewController(QObject *parent)
    : platform::ViewController(parent)
{
    view();
    // The view is fetched once before painting, so it exists when the background fill is applied.
    AccountLook::paintBackground(view(), AccountLook::dark(), 1);
}

void QVRegisterSuccessViewController::registerSuccessSetUp()
{
    QWidget *root = view();
    // The title sits at x 100 either way. Its y is 26 inside the 60-high bar and 8 inside the
    // 44-high bar.
    m_backButton = AccountLook::backHeader(root, 0.8, QStringLiteral("Your Awesome"), {100, 26}, {100, 8});
    connect(m_backButton, &platform::Button::clicked, this, &QVRegisterSuccessViewController::BackButtonFucn);

    AccountLook::label(root, QRect(25, 120, 260, 100),
                       QStringLiteral("Thank you for your interest you are a step closer to joining the growing "
                                      "Quorvane community."),
                       16, Qt::white, 3);
    AccountLook::label(root, QRect(20, 200, 270, 100),
                       QStringLiteral("A team member will be in contact with you within a few days."), 16, Qt::white, 2);
    m_closeButton = AccountLook::orangeButton(root, QRect(10, 380, 300, 40), QStringLiteral("Close"), 18,
                                              [this] { closeButtonFunc(); });
}

void QVRegisterSuccessViewController::BackButtonFucn()
{
    // When no page tree is found, both buttons do nothing.
    if (platform::NavigationController *tree = AccountLook::pageTree(this))
        tree->pop(true);
}

void QVRegisterSuccessViewController::closeButtonFunc()
{
    if (platform::NavigationController *tree = AccountLook::pageTree(this))
        tree->popToRoot(true);
}
