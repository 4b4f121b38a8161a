#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace platform {
struct Notification;
} // namespace platform

// The password-reset request of a member who has forgotten the password: the address is checked
// and sent, lower-cased, through the API client; when the server accepts it the confirmation
// screen asks the member to look in the mailbox.
class QVResetPwdViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kClearTag = 801;
    static inline const QString kLoaderText = QStringLiteral("Please Wait...");

    // Builds its view at once; resetPwdViewSetUp() lays it out.
    explicit QVResetPwdViewController(QObject *parent = nullptr);
    ~QVResetPwdViewController() override;

    void resetPwdViewSetUp();
    void BackButtonFucn();
    void sendButtonFucn();
    void resetPwdSucess(const platform::Notification &notification);
    static bool validateEmailWithString(const QString &text);
    void clearTextField(QWidget *sender);

    platform::TextField *emailTextField() const { return m_emailTextField; }
    platform::Button *btn_clear() const { return m_btnClear; }
    platform::Button *backButton() const { return m_backButton; }
    platform::Button *sendButton() const { return m_sendButton; }

protected:
    void viewDidLoad() override;

private:
    void textFieldDidBeginEditing(platform::TextField *field);
    bool textFieldShouldReturn(platform::TextField *field);

    QPointer<QWidget> m_focusSink;
    QPointer<platform::TextField> m_emailTextField;
    QPointer<platform::Button> m_btnClear;
    QPointer<platform::Button> m_backButton;
    QPointer<platform::Button> m_sendButton;
};
