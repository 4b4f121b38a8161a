/*
 * Lets a member ask for a password-reset email through one email field with a clear button, a Send
 * button and a back header. The constructor paints the background and resetPwdViewSetUp() builds
 * the widgets. viewDidLoad() registers for the ResetSuccessViewController notification, and the
 * destructor removes that registration. Send checks the field for emptiness and format, shows a
 * loader and hands the lower-cased address to the API mapper. The answer arrives as that
 * notification, whose userInfo goes to AccountLook::pushOnResult together with a factory for the
 * confirmation screen.
 */
#include "account/QVResetPwdViewController.h"

#include "account/AccountLook.h"
#include "account/QVResetPwdSuccessViewController.h"
#include "core/api/QVAPIMapper.h"
#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "core/common/QVAppShell.h"
#include "core/common/UtilityClass.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewHelpers.h"

QVResetPwdViewController::QVResetPwdViewController(QObject *parent)
    : platform::ViewController(parent)
{
    view();
    AccountLook::paintBackground(view(), AccountLook::dark(), 1);
}

QVResetPwdViewController::~QVResetPwdViewController()
{
    // The registered callback captures this, so the registration must go before the object does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVResetPwdViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // Registered here rather than in the constructor, so only a controller whose view has loaded
    // hears reset answers.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, qv::notification::ResetSuccessViewController,
        [this](const platform::Notification &notification) { resetPwdSucess(notification); });
}

void QVResetPwdViewController::resetPwdViewSetUp()
{
    QWidget *root = view();
    m_focusSink = AccountLook::focusSink(root);
    // Its header is opaque, unlike the other headers.
    m_backButton = AccountLook::backHeader(root, 1, QStringLiteral("Forgot your password?"), {80, 26}, {80, 9}, 22);
    connect(m_backButton, &platform::Button::clicked, this, &QVResetPwdViewController::BackButtonFucn);

    m_btnClear = AccountLook::clearButton(root, QRect(285, 70, 25, 40), QRect(0, 10, 20, 20), kClearTag);
    // Passing the button itself lets clearTextField check its tag, so only a sender carrying
    // kClearTag empties the field.
    connect(m_btnClear, &platform::Button::clicked, this, [this] { clearTextField(m_btnClear); });
    AccountLook::icon(root, QStringLiteral("reg_email_icon.png"), QPoint(10, 70));

    m_emailTextField = AccountLook::field(root, QRect(50, 70, 235, 40), QStringLiteral("Your Email"));
    m_emailTextField->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; color: black; border: 2px solid white; }"));
    m_emailTextField->setAlignment(Qt::AlignCenter);
    m_emailTextField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // A guarded copy, so the callbacks below compare against null rather than a dangling pointer
    // once the field is destroyed.
    QPointer<platform::TextField> field = m_emailTextField;
    m_emailTextField->didBeginEditing = [this, field] { textFieldDidBeginEditing(field); };
    m_emailTextField->shouldReturn = [this, field] { return textFieldShouldReturn(field); };

    AccountLook::label(root, QRect(55, 170, 200, 100), QStringLiteral("We will send you an email with instructions."), 14,
                       Qt::white, 2);
    m_sendButton = AccountLook::orangeButton(root, QRect(10, 135, 300, 40), QStringLiteral("Send"), 18,
                                             [this] { sendButtonFucn(); });
    // Brings the clear button's container to the front, above the field and label added after it.
    m_btnClear->parentWidget()->raise();

    // The sign-in screen showed the bar to hand over; these screens keep it hidden.
    if (platform::NavigationController *tree = AccountLook::pageTree(this))
        tree->setNavigationBarHidden(true);
}

void QVResetPwdViewController::BackButtonFucn()
{
    if (platform::NavigationController *tree = AccountLook::pageTree(this))
        tree->pop(true);
}

void QVResetPwdViewController::sendButtonFucn()
{
    // Moving focus to the sink ends editing before the text is read.
    if (m_emailTextField->isEditing())
        m_focusSink->setFocus(Qt::OtherFocusReason);
    const QString email = m_emailTextField->text();
    if (email.isEmpty()) {
        AccountLook::showAlertView(QStringLiteral("Required Field"), QStringLiteral("Please enter an Email"));
        return;
    }
    // A non-empty address is checked for format; each failure shows its own alert and sends
    // nothing.
    if (!validateEmailWithString(email)) {
        AccountLook::showAlertView(
            QStringLiteral("Invalid Email"),
            QStringLiteral("The format of the email used does not appear to be a valid email address,please try again."));
        return;
    }
    // The loader stays up until something else hides it; it is hidden here only when there is no
    // shell or API mapper, because then no answer can come.
    UtilityClass::ShowLoader(kLoaderText, this);
    QVAppShell *shell = QVAppShell::shared();
    if (shell && shell->apiMapper())
        shell->apiMapper()->reset_password(email.toLower());
    else
        UtilityClass::HideLoader();
}

void QVResetPwdViewController::resetPwdSucess(const platform::Notification &notification)
{
    AccountLook::pushOnResult(this, notification.userInfo, [] {
        // Made and laid out inside the factory, so resetPwdSuccessSetUp() has run before the
        // screen is handed back.
        auto *success = new QVResetPwdSuccessViewController;
        success->resetPwdSuccessSetUp();
        return success;
    });
}

bool QVResetPwdViewController::validateEmailWithString(const QString &text)
{
    return AccountLook::validateEmailWithString(text);
}

void QVResetPwdViewController::clearTextField(QWidget *sender)
{
    if (platform::viewTag(sender) == kClearTag)
        m_emailTextField->clear();
}

void QVResetPwdViewController::textFieldDidBeginEditing(platform::TextField *field)
{
    // The clear button appears once editing of the email field starts, and textFieldShouldReturn
    // hides it again.
    if (field == m_emailTextField)
        m_btnClear->show();
}

bool QVResetPwdViewController::textFieldShouldReturn(platform::TextField *field)
{
    // Hidden on Return whichever field sent it; returning true accepts the Return.
    m_btnClear->hide();
    if (field && field->isEditing())
        m_focusSink->setFocus(Qt::OtherFocusReason);
    return true;
}
