#pragma once

#include "platform/ui/ViewController.h"

// The password-reset request. Stand-in until the account screens land: a titled page the
// sign-in screen can hand over to.
class QVResetPwdViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVResetPwdViewController(QObject *parent = nullptr);
    void resetPwdViewSetUp();
};
