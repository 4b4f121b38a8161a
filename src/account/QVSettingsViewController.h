#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

#include <QLabel>

#include "platform/ui/Button.h"

// The account page of a signed-in member: first name and e-mail address as the sign-in left them
// in the keychain, "Sign Out", and the application's version. Sign-out stops a running class
// download and the audio player, forgets the cached class screens, removes the session token and
// leaves a new welcome screen as the only screen of the page tree once the keychain has answered
// the token's removal. It asks nothing of the server.
class QVSettingsViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kTagMiniPlayer = 111111;

    // Builds the whole screen at once (and records "SETTINGS_VIEWED"), before anyone pushes it.
    explicit QVSettingsViewController(QObject *parent = nullptr);

    void settingViewSetUp();
    void menuButtonFunc();
    void signout();
    void stopDownLoadingInProgress();
    void removeAllClassObjects();
    void stopAudioPlayer();
    void gotoLoginPage();

    platform::Button *menuButton() const { return m_menuButton; }
    platform::Button *signOutButton() const { return m_signOutButton; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *firstNameLabel() const { return m_firstName; }
    QLabel *emailLabel() const { return m_email; }
    QLabel *footerLabel() const { return m_footer; }

protected:
    void viewDidLoad() override;

private:
    QPointer<platform::Button> m_menuButton;
    QPointer<platform::Button> m_signOutButton;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_firstName;
    QPointer<QLabel> m_email;
    QPointer<QLabel> m_footer;
    bool m_signingOut = false;
};
