#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QString>

class QLabel;

namespace platform {
class Button;
class NavigationController;
class TextField;
struct Notification;
} // namespace platform

// The sign-in form of a member who is not signed in. It validates e-mail and password, signs in
// through the API client, asks for the member's releases, grips and movements, and once three
// of those answers came back successfully pushes the releases screen of programme 4 on the
// signed-out page tree and slides the programme menu up.
class QVLoginViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kEmailClearTag = 100;
    static constexpr int kProgramIdAfterSignIn = 4;
    static constexpr int kFormMoveMs = 500;
    static inline const QString kLoaderText = QStringLiteral("Loading..");

    explicit QVLoginViewController(QObject *parent = nullptr);
    ~QVLoginViewController() override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void BackButtonFucn();
    void clearEmailField(QWidget *sender);
    void changeBackgroundColor(platform::Button *sender);
    void doLogin(platform::Button *sender);
    // True when the form is invalid, after showing the alert of the first failing test.
    bool validateLoginFormEmail(const QString &email, const QString &password);
    static bool validateEmail(const QString &text);
    void CheckLoginStatus();
    void configureReleaseItems();
    void releaseApiCall();
    void releaseDataReceived(const platform::Notification &notification);
    void showReleasePage();
    void forgotPasswordAction();
    void showAlertView(const QString &title, const QString &message);
    void animateBackGroundViewWithChangeInY(int y);

    int respondsCount() const { return m_respondsCount; }

    QWidget *vwAnimatingView() const;
    platform::TextField *txt_email_address() const;
    platform::TextField *txt_password() const;
    platform::Button *btn_clear_email() const;
    platform::Button *btn_clear_password() const;
    platform::Button *btn_sign_in() const;
    platform::Button *btn_back() const;
    platform::Button *btn_forgot_password() const;
    QLabel *lbl_title() const;

protected:
    void viewDidLoad() override;

private:
    void setUp();
    void textFieldDidBeginEditing(platform::TextField *field);
    bool textFieldShouldReturn(platform::TextField *field);
    void stopCountingAnswers();
    platform::NavigationController *pageTree() const;

    int m_respondsCount = 0;
    QPointer<QWidget> m_vwAnimatingView;
    QPointer<platform::TextField> m_txtEmailAddress;
    QPointer<platform::TextField> m_txtPassword;
    QPointer<platform::Button> m_btnClearEmail;
    QPointer<platform::Button> m_btnClearPassword;
    QPointer<platform::Button> m_btnSignIn;
    QPointer<platform::Button> m_btnBack;
    QPointer<platform::Button> m_btnForgotPassword;
    QPointer<QLabel> m_lblTitle;
};
