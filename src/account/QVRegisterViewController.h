#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>

#include "platform/ui/ImageView.h"

namespace platform {
struct Notification;
} // namespace platform

// The sign-up contact form of a person who wants to be certified: full name, e-mail address,
// country (only when the device's locale names none) and phone number, checked here and sent
// through the API client. When the server accepts them the confirmation screen follows.
class QVRegisterViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kFullNameTag = 901;
    static constexpr int kEmailTag = 902;
    static constexpr int kCountryTag = 903;
    static constexpr int kPhoneTag = 904;
    static constexpr int kFullNameClearTag = 9001;
    static constexpr int kEmailClearTag = 9002;
    static constexpr int kCountryClearTag = 9003;
    static constexpr int kPhoneClearTag = 9004;
    // The container's place at rest and while a field is edited.
    static constexpr int kRestY = 160;
    static constexpr int kEditingY = 20;
    static constexpr int kMoveMs = 500;
    // The longest phone number: the international format's 15 digits, not counting the "+" and
    // the spaces that group them.
    static constexpr int kPhoneMaxDigits = 15;
    static inline const QString kLoaderText = QStringLiteral("Please Wait...");

    // Builds its view at once; registerViewSetUp() lays it out.
    explicit QVRegisterViewController(QObject *parent = nullptr);
    ~QVRegisterViewController() override;

    void registerViewSetUp();
    void BackButtonFucn();
    void learnMoreVideoDisplay();
    static bool connectedToNetworkviaWiFi();
    void contactMeButtonFunc();
    void checkSucessFullRegistration(const platform::Notification &notification);
    static bool validateEmailWithString(const QString &text);
    void previousField();
    void nextField();
    void resignKeyBoard();
    void clearTextField(QWidget *sender);
    void animateBackGroundViewWithChangeInY(int y);
    // Whether a change of `field`'s text may happen: only the phone field is bounded.
    static bool phoneFieldAccepts(const QString &current, platform::TextField::Range range, const QString &replacement);

    QWidget *placeTextFieldView() const { return m_placeTextFieldView; }
    platform::TextField *fullNameText() const { return m_fullNameText; }
    platform::TextField *emailText() const { return m_emailText; }
    platform::TextField *countryText() const { return m_countryText; }
    platform::TextField *phoneText() const { return m_phoneText; }
    platform::Button *btn_fullNameClr() const { return m_btnFullNameClr; }
    platform::Button *btn_emailClr() const { return m_btnEmailClr; }
    platform::Button *btn_countryClr() const { return m_btnCountryClr; }
    platform::Button *btn_phoneClr() const { return m_btnPhoneClr; }
    platform::Button *backButton() const { return m_backButton; }
    platform::Button *contactButton() const { return m_contactButton; }
    platform::Button *previewFilmButton() const { return m_previewFilmButton; }
    QWidget *keyBoardToolBar() const { return m_keyBoardToolBar; }
    platform::ImageView *phoneIcon() const { return m_phoneIcon; }
    QString countryCode() const { return m_countryCode; }
    bool isCountryTextPresent() const { return m_isCountryTextPresent; }

protected:
    void viewDidLoad() override;

private:
    void textFieldDidBeginEditing(platform::TextField *field);
    bool textFieldShouldReturn(platform::TextField *field);
    void makeKeyBoardToolBar();
    QList<platform::TextField *> fieldsInOrder() const;
    platform::TextField *editingField() const;
    static void showAlertView(const QString &title, const QString &message);
    void endEditing();

    QPointer<QWidget> m_focusSink;
    QPointer<QWidget> m_placeTextFieldView;
    QPointer<platform::TextField> m_fullNameText;
    QPointer<platform::TextField> m_emailText;
    QPointer<platform::TextField> m_countryText;
    QPointer<platform::TextField> m_phoneText;
    QPointer<QWidget> m_keyBoardToolBar;
    QPointer<platform::Button> m_btnFullNameClr;
    QPointer<platform::Button> m_btnEmailClr;
    QPointer<platform::Button> m_btnCountryClr;
    QPointer<platform::Button> m_btnPhoneClr;
    QPointer<platform::Button> m_backButton;
    QPointer<platform::Button> m_contactButton;
    QPointer<platform::Button> m_previewFilmButton;
    QPointer<platform::ImageView> m_phoneIcon;
    QString m_countryCode;
    bool m_isCountryTextPresent = false;
};
