/*
 * Builds and runs the sign-in screen: a dark page with a header (back arrow, title) and a movable
 * form of two fields, their clear buttons, the sign-in button and the forgotten-password link.
 * Sign-in checks the form, then asks the shell's API mapper to log in. The mapper's answer reaches
 * CheckLoginStatus through the LoginViewController notification; a stored "TRUE" status starts
 * three data requests. releaseDataReceived counts their successful answers in m_respondsCount, and
 * at three it opens the releases page and stops listening for further answers. The form slides up
 * while a field is being edited and back down on return or sign-in.
 */
#include "signin/QVLoginViewController.h"

#include "account/QVResetPwdViewController.h"
#include "core/api/QVAPIMapper.h"
#include "core/common/QVAppShell.h"
#include "core/common/StorageKeys.h"
#include "core/services/SVAnalyticsService.h"
#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "core/common/UtilityClass.h"
#include "library/QVReleasesViewController.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

// kDark fills the page and the header, kOrange is the sign-in button's colour (shown at 0.7 alpha
// while pressed), and kIconBackground sits behind the field icons.
const QColor kDark(34, 34, 34);
const QColor kOrange(212, 99, 58);
const QColor kIconBackground(127, 190, 193);

// A white strip that the clear button is placed on, so the button's frame (0,10,20,20) is relative
// to this 25×40 strip, not to the form.
QWidget *whiteView(const QRect &frame, QWidget *parent)
{
    auto *view = new platform::ImageView(frame, QImage(), parent);
    view->setBackgroundColor(Qt::white);
    view->setUserInteractionEnabled(true);
    return view;
}

// A borderless, light 15-point field; the style sheet keeps it white with black text even though
// the page palette is dark.
platform::TextField *makeField(const QRect &frame, const QString &placeholder, QWidget *parent)
{
    auto *field = new platform::TextField(frame, parent);
    field->setPlaceholderText(placeholder);
    field->setFont(platform::Fonts::light(15));
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: none; }"));
    return field;
}

// The same image is set for the normal, highlighted and selected states, so the button looks the
// same while pressed. It starts hidden; only textFieldDidBeginEditing shows it, and only when its
// field already holds text.
platform::Button *makeClearButton(QWidget *holder)
{
    auto *button = new platform::Button(QRect(0, 10, 20, 20), holder);
    const QImage image = platform::ImageAssets::image(QStringLiteral("textfield-clear-button.png"));
    for (auto state : {platform::Button::State::Normal, platform::Button::State::Highlighted, platform::Button::State::Selected})
        button->setImage(image, state);
    button->hide();
    return button;
}

// The icon's frame takes its size from the asset's point size, so only the origin is given here.
void addIcon(const QString &name, const QPoint &origin, QWidget *parent)
{
    auto *icon = new platform::ImageView(QRect(origin, platform::ImageAssets::pointSize(name).toSize()),
                                         platform::ImageAssets::image(name), parent);
    icon->setBackgroundColor(kIconBackground);
}

} // namespace

QVLoginViewController::QVLoginViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

QVLoginViewController::~QVLoginViewController()
{
    // Removes every observer added in viewDidLoad; their lambdas capture this.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Prefers the shell's welcome navigation stack and falls back to this controller's own navigation
// controller when there is no shell or it has no welcome stack. Every push and pop here goes
// through it.
platform::NavigationController *QVLoginViewController::pageTree() const
{
    if (QVAppShell *delegate = QVAppShell::shared(); delegate && delegate->navigationControllerWelcome())
        return delegate->navigationControllerWelcome();
    return navigationController();
}

void QVLoginViewController::viewDidLoad()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // The login-status notification runs CheckLoginStatus, and both data notifications go to
    // releaseDataReceived, which counts them together.
    center.addObserver(this, qv::notification::LoginViewController, [this](const platform::Notification &) { CheckLoginStatus(); });
    for (const QLatin1String name : {qv::notification::ReleaseDataReceived, qv::notification::GripsDataReceived})
        center.addObserver(this, name, [this](const platform::Notification &n) { releaseDataReceived(n); });
    setUp();
}

void QVLoginViewController::setUp()
{
    // Picks between two layouts: 60-high header, back button at y 20 and title at y 26 for newer
    // versions, and 44, 0 and 8 otherwise.
    const bool modern = Device::isVersion7OrLater();
    QWidget *root = view();
    root->setAutoFillBackground(true);
    root->setPalette(QPalette(kDark));
    // The form holds the keyboard focus itself, so that no field starts editing on its own
    // when the window becomes active: editing begins with a tap, as on a phone.
    root->setFocusPolicy(Qt::ClickFocus);

    auto *headerBar = new platform::ImageView(QRect(0, 0, 320, modern ? 60 : 44), QImage(), root);
    headerBar->setBackgroundColor(kDark);
    headerBar->setUserInteractionEnabled(true);

    m_btnBack = new platform::Button(modern ? QRect(0, 20, 40, 40) : QRect(0, 0, 40, 40), headerBar);
    m_btnBack->setImage(platform::ImageAssets::image(QStringLiteral("arrow.png")));
    const QImage backPressed = platform::ImageAssets::image(QStringLiteral("arrow-pressed.png"));
    m_btnBack->setImage(backPressed, platform::Button::State::Highlighted);
    m_btnBack->setImage(backPressed, platform::Button::State::Selected);
    connect(m_btnBack, &platform::Button::clicked, this, &QVLoginViewController::BackButtonFucn);

    m_lblTitle = new QLabel(QStringLiteral("Sign In"), headerBar);
    m_lblTitle->setTextFormat(Qt::PlainText); // shown as written, never as markup
    m_lblTitle->setFont(platform::Fonts::din(26));
    m_lblTitle->setAlignment(Qt::AlignCenter);
    m_lblTitle->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_lblTitle->setGeometry(QRect(modern ? QPoint(130, 26) : QPoint(130, 8), m_lblTitle->sizeHint()));

    // Parent of every form control, so animating this one view moves the whole form. It rests at y
    // 120.
    m_vwAnimatingView = new QWidget(root);
    m_vwAnimatingView->setGeometry(0, 120, 320, 230);

    addIcon(QStringLiteral("login-email-icon.png"), QPoint(10, 10), m_vwAnimatingView);
    addIcon(QStringLiteral("login-password-icon.png"), QPoint(10, 55), m_vwAnimatingView);

    m_txtEmailAddress = makeField(QRect(50, 10, 235, 40), QStringLiteral("Email"), m_vwAnimatingView);
    m_txtEmailAddress->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // The tag is how clearEmailField tells the two clear buttons apart. The password button has no
    // tag, so it takes the other branch.
    m_btnClearEmail = makeClearButton(whiteView(QRect(285, 10, 25, 40), m_vwAnimatingView));
    platform::setViewTag(m_btnClearEmail, kEmailClearTag);

    m_txtPassword = makeField(QRect(50, 55, 235, 40), QStringLiteral("Password"), m_vwAnimatingView);
    m_txtPassword->setSecureTextEntry(true);
    m_txtPassword->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    m_btnClearPassword = makeClearButton(whiteView(QRect(285, 55, 25, 40), m_vwAnimatingView));

    // Each callback holds its field through a QPointer, so a field that has been destroyed reaches
    // the handlers as null and matches neither field.
    for (platform::TextField *field : {m_txtEmailAddress.data(), m_txtPassword.data()}) {
        QPointer<platform::TextField> guarded = field;
        field->didBeginEditing = [this, guarded] { textFieldDidBeginEditing(guarded); };
        field->shouldReturn = [this, guarded] { return textFieldShouldReturn(guarded); };
    }
    connect(m_btnClearEmail, &platform::Button::clicked, this, [this] { clearEmailField(m_btnClearEmail); });
    connect(m_btnClearPassword, &platform::Button::clicked, this, [this] { clearEmailField(m_btnClearPassword); });

    m_btnSignIn = new platform::Button(QRect(10, 110, 300, 40), m_vwAnimatingView);
    m_btnSignIn->setCornerRadius(5);
    m_btnSignIn->setBackgroundColor(kOrange);
    m_btnSignIn->setTitle(QStringLiteral("Sign In"));
    m_btnSignIn->setTitleColor(Qt::white);
    m_btnSignIn->setFont(platform::Fonts::light(18));
    m_btnSignIn->setDimsWhenPressed(false);
    // Pressing dims the button to 70% orange, and doLogin puts the full orange back on the click
    // that follows.
    connect(m_btnSignIn, &platform::Button::pressed, this, [this] { changeBackgroundColor(m_btnSignIn); });
    connect(m_btnSignIn, &platform::Button::clicked, this, [this] { doLogin(m_btnSignIn); });

    m_btnForgotPassword = new platform::Button(QRect(10, 155, 300, 30), m_vwAnimatingView);
    m_btnForgotPassword->setTitle(QStringLiteral("Did you forget your password?"));
    m_btnForgotPassword->setTitleColor(Qt::white);
    m_btnForgotPassword->setFont(platform::Fonts::light(14));
    m_btnForgotPassword->setDimsWhenPressed(false);
    connect(m_btnForgotPassword, &platform::Button::clicked, this, &QVLoginViewController::forgotPasswordAction);

    if (platform::NavigationController *tree = pageTree())
        tree->setNavigationBarHidden(true);
}

void QVLoginViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Each appearance starts the count of data answers from zero.
    m_respondsCount = 0;
}

void QVLoginViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // The page takes focus only when neither field has it, so appearing never opens the keyboard
    // on its own.
    if (!m_txtEmailAddress->hasFocus() && !m_txtPassword->hasFocus())
        view()->setFocus(Qt::OtherFocusReason);
}

void QVLoginViewController::BackButtonFucn()
{
    if (platform::NavigationController *tree = pageTree())
        tree->pop(true);
}

void QVLoginViewController::clearEmailField(QWidget *sender)
{
    if (platform::viewTag(sender) == kEmailClearTag)
        m_txtEmailAddress->clear();
    else
        m_txtPassword->clear();
}

void QVLoginViewController::changeBackgroundColor(platform::Button *sender)
{
    QColor pressed = kOrange;
    pressed.setAlphaF(0.7);
    sender->setBackgroundColor(pressed);
}

void QVLoginViewController::doLogin(platform::Button *sender)
{
    // Only the first identifier is sent. An empty list sends no request, although the form is
    // still checked and its alerts still shown.
    const QStringList identifiers = UtilityClass::getSecurityDetails();
    // The form always drops to y 100 on sign-in, whatever the checks decide.
    animateBackGroundViewWithChangeInY(100);
    if (sender)
        sender->setBackgroundColor(kOrange);

    const QString email = m_txtEmailAddress->text();
    const QString password = m_txtPassword->text();
    // validateLoginFormEmail returns true when it has shown an alert, so the request goes out only
    // on false and only with an identifier to hand.
    if (!validateLoginFormEmail(email, password) && !identifiers.isEmpty()) {
        UtilityClass::ShowLoader(kLoaderText, this);
        QVAppShell *delegate = QVAppShell::shared();
        if (delegate && delegate->apiMapper()) {
            const platform::DeviceProfile &device = platform::DeviceProfile::shared();
            // Sent as typed: only the case of the address changes.
            delegate->apiMapper()->loginAuth(email.toLower(), password, device.deviceName(), device.deviceModel(),
                                             identifiers.constFirst(), false);
        }
    }
    view()->setFocus(Qt::OtherFocusReason); // the keyboard goes down
}

bool QVLoginViewController::validateLoginFormEmail(const QString &email, const QString &password)
{
    const QString address = email.trimmed();
    if (address.isEmpty() || address == QLatin1String("e-mail address")) {
        showAlertView(QStringLiteral("Email Missing"), QStringLiteral("Please enter an email address"));
        return true;
    }
    if (!validateEmail(address)) {
        showAlertView(QStringLiteral("Invalid Email"),
                      QStringLiteral("The format of the email used does not appear to be a valid email address,please try again."));
        return true;
    }
    if (password.trimmed().isEmpty()) {
        showAlertView(QStringLiteral("Password Missing"), QStringLiteral("Please enter a password"));
        return true;
    }
    return false;
}

bool QVLoginViewController::validateEmail(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,6}")));
    return pattern.match(text).hasMatch();
}

void QVLoginViewController::CheckLoginStatus()
{
    // Only the exact value "TRUE" counts as signed in. A missing key or any other value takes the
    // failure branch, which hides the loader.
    const std::optional<QString> status = platform::Keychain::shared().stringForKey(qv::sessionKey::LoginStatus);
    if (status && *status == QLatin1String("TRUE")) {
        SVAnalyticsService::shared().track(QStringLiteral("LOGIN_SUCCESS"));
        configureReleaseItems();
    } else {
        UtilityClass::HideLoader();
        SVAnalyticsService::shared().track(QStringLiteral("LOGIN_FAILED"));
    }
}

void QVLoginViewController::configureReleaseItems()
{
    releaseApiCall();
}

void QVLoginViewController::releaseApiCall()
{
    // One loader up from here on, so that each answer's hide takes it away.
    UtilityClass::HideLoader();
    UtilityClass::ShowLoader(kLoaderText, this);
    const std::optional<QString> token = platform::Keychain::shared().stringForKey(qv::sessionKey::Token);
    QVAppShell *delegate = QVAppShell::shared();
    // With no token, an empty token or no API mapper, nothing is requested, so the answer count
    // never reaches three and the page stays put.
    if (!token || token->isEmpty() || !delegate || !delegate->apiMapper()) {
        UtilityClass::HideLoader();
        return;
    }
    QVAPIMapper *api = delegate->apiMapper();
    // The three requests here match the three successful answers releaseDataReceived waits for
    // before moving on.
    api->getReleasesData(*token, false);
    api->getGripsandMovemenstData(*token, QStringLiteral("grip"));
    api->getGripsandMovemenstData(*token, QStringLiteral("movement"));
}

void QVLoginViewController::releaseDataReceived(const platform::Notification &notification)
{
    // Every answer hides the loader. A failed answer is only logged and not counted, so after one
    // failure the page waits for a further success.
    UtilityClass::HideLoader();
    if (notification.userInfo.value(qv::notificationKey::Status).toString() != qv::notificationValue::Success) {
        QV_LOG("FAILURE");
        return;
    }
    ++m_respondsCount;
    // The count is reset after the page is shown, but stopCountingAnswers has already removed the
    // observers by then.
    if (m_respondsCount >= 3) {
        showReleasePage();
        m_respondsCount = 0;
    }
}

// Removes only the two data observers. The login-status observer stays until destruction, so a
// later sign-in can still run CheckLoginStatus.
void QVLoginViewController::stopCountingAnswers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, qv::notification::ReleaseDataReceived);
    center.removeObserver(this, qv::notification::GripsDataReceived);
}

// The shell learns of the releases controller and its program id before it is pushed, and the
// window is made key before the menu is built.
void QVLoginViewController::showReleasePage()
{
    UtilityClass::HideLoader();
    stopCountingAnswers();
    QVAppShell *delegate = QVAppShell::shared();
    if (!delegate)
        return;
    auto *releases = new QVReleasesViewController;
    delegate->setViewControllerReleases(releases);
    releases->setIntProgramId(kProgramIdAfterSignIn);
    if (platform::NavigationController *tree = pageTree())
        tree->push(releases, true);
    if (delegate->window())
        delegate->window()->makeKeyAndVisible();
    delegate->ViewMenu();
}

// Shows the navigation bar that setUp hid, then prepares the reset screen before pushing it. With
// no navigation stack nothing happens.
void QVLoginViewController::forgotPasswordAction()
{
    platform::NavigationController *tree = pageTree();
    if (!tree)
        return;
    tree->setNavigationBarHidden(false);
    auto *reset = new QVResetPwdViewController;
    reset->resetPwdViewSetUp();
    tree->push(reset, true);
}

void QVLoginViewController::showAlertView(const QString &title, const QString &message)
{
    platform::AlertView::showMessage(title, message, QStringLiteral("OK"));
}

// Only y changes; x, width and height are kept, over kFormMoveMs.
void QVLoginViewController::animateBackGroundViewWithChangeInY(int y)
{
    const QRect frame = m_vwAnimatingView->geometry();
    platform::Animator::shared().animate(m_vwAnimatingView, QRect(frame.x(), y, frame.width(), frame.height()), kFormMoveMs);
}

// Raises the form to y 50 (40 on older versions). Only this field's clear button can show, and
// only if the field already has text; the other field's button is hidden.
void QVLoginViewController::textFieldDidBeginEditing(platform::TextField *field)
{
    animateBackGroundViewWithChangeInY(Device::isVersion7OrLater() ? 50 : 40);
    if (field == m_txtEmailAddress) {
        m_btnClearEmail->setVisible(!m_txtEmailAddress->text().isEmpty());
        m_btnClearPassword->hide();
    } else if (field == m_txtPassword) {
        m_btnClearPassword->setVisible(!m_txtPassword->text().isEmpty());
        m_btnClearEmail->hide();
    }
}

// Drops the form to y 120 (100 on older versions) and moves focus to the page, which closes the
// keyboard. It always returns true.
bool QVLoginViewController::textFieldShouldReturn(platform::TextField *field)
{
    animateBackGroundViewWithChangeInY(Device::isVersion7OrLater() ? 120 : 100);
    if (field)
        view()->setFocus(Qt::OtherFocusReason);
    return true;
}

// Read-only accessors to the views built in setUp, for callers outside the form.
QWidget *QVLoginViewController::vwAnimatingView() const
{
    return m_vwAnimatingView;
}

platform::TextField *QVLoginViewController::txt_email_address() const
{
    return m_txtEmailAddress;
}

platform::TextField *QVLoginViewController::txt_password() const
{
    return m_txtPassword;
}

platform::Button *QVLoginViewController::btn_clear_email() const
{
    return m_btnClearEmail;
}

platform::Button *QVLoginViewController::btn_clear_password() const
{
    return m_btnClearPassword;
}

platform::Button *QVLoginViewController::btn_sign_in() const
{
    return m_btnSignIn;
}

platform::Button *QVLoginViewController::btn_back() const
{
    return m_btnBack;
}

platform::Button *QVLoginViewController::btn_forgot_password() const
{
    return m_btnForgotPassword;
}

QLabel *QVLoginViewController::lbl_title() const
{
    return m_lblTitle;
}
