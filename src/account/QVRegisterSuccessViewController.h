#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// The thanks after a sign-up the server accepted; "Close" leads back to the welcome screen.
class QVRegisterSuccessViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVRegisterSuccessViewController(QObject *parent = nullptr);

    void registerSuccessSetUp();
    void BackButtonFucn();
    void closeButtonFunc();

    platform::Button *backButton() const { return m_backButton; }
    platform::Button *closeButton() const { return m_closeButton; }

private:
    QPointer<platform::Button> m_backButton;
    QPointer<platform::Button> m_closeButton;
};
