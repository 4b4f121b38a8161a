#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// The root of the signed-out page tree: picture, logo, two texts and "Sign In".
class QVWelcomeViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVWelcomeViewController(QObject *parent = nullptr);

    // Pushes a new sign-in screen on the current page tree.
    void goToLoginPage();
    // Pushes the sign-up form on the current page tree.
    void goToRegisterView();
    // The pressed and the normal look of the orange button.
    static void changeBackgroundColor(platform::Button *button);
    static void resetButtonBackGroundColor(platform::Button *button);

    platform::Button *signInButton() const { return m_signInButton; }
    // The link under the note that opens the sign-up form.
    platform::Button *registerButton() const { return m_registerButton; }
    static QString backgroundImageName();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<platform::Button> m_signInButton;
    QPointer<platform::Button> m_registerButton;
};
