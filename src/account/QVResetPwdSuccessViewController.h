#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// After a reset the server accepted: look in the mailbox; "Take me to Sign In" goes back to the
// sign-in screen.
class QVResetPwdSuccessViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVResetPwdSuccessViewController(QObject *parent = nullptr);

    void resetPwdSuccessSetUp();
    void BackButtonFucn();
    void takeMeSignInButtonFunc();

    platform::Button *backButton() const { return m_backButton; }
    platform::Button *signInButton() const { return m_signInButton; }

private:
    QPointer<platform::Button> m_backButton;
    QPointer<platform::Button> m_signInButton;
};
