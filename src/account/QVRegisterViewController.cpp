/*
 * Runs the sign-up form. registerViewSetUp builds a translucent panel with rows for name, e-mail,
 * country and phone, each with an icon and a clear button; the country row is left out when the
 * locale already names a country. While a field edits, the panel slides to kEditingY and a bar
 * with Previous, Next and Done shows; ending the edit moves focus to a zero-size sink, hides the
 * bar and returns the panel to kRestY. contactMeButtonFunc validates the form and sends it through
 * the API mapper. The registration notification then pushes the success screen when the answer
 * carries a result.
 */
#include "account/QVRegisterViewController.h"

#include "account/AccountLook.h"
#include "account/QVRegisterSuccessViewController.h"
#include "account/QVRegistrationVideoPlayerViewController.h"
#include "core/api/QVAPIMapper.h"
#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "core/common/QVAppShell.h"
#include "core/common/UtilityClass.h"
#include "core/services/SVReachability.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QLocale>

namespace {

// Shared by the contact check and the return-key check, so both show the same alert.
const QString kInvalidEmailTitle = QStringLiteral("Invalid Email");
const QString kInvalidEmailMessage =
    QStringLiteral("The format of the email used does not appear to be a valid email address,please try again.");

// The country of the current locale as its two-letter code; empty when the locale names none.
QString localeCountryCode()
{
    const QLocale locale;
    // For example, a German locale yields "DE". A locale with no territory gives an empty string,
    // and the country row then stays on the form.
    if (locale.territory() == QLocale::AnyTerritory)
        return {};
    return QLocale::territoryToCode(locale.territory());
}

platform::Button *toolBarItem(QWidget *bar, const QRect &frame, const QString &title)
{
    // Parented straight to the bar, so no addSubview call is needed.
    auto *item = new platform::Button(frame, bar);
    item->setTitle(title);
    item->setTitleColor(Qt::white);
    item->setFont(platform::Fonts::light(16));
    return item;
}

} // namespace

QVRegisterViewController::QVRegisterViewController(QObject *parent)
    : platform::ViewController(parent)
{
    view();
    AccountLook::paintBackground(view(), AccountLook::dark(), 1);
}

QVRegisterViewController::~QVRegisterViewController()
{
    // The observer lambda captures this, so it must be removed before the object goes away.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVRegisterViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The preview film ("Learn more") is asked for from here: GStreamer starts meanwhile, off
    // the main thread.
    platform::startMediaBackendInBackground();
    // The notification can arrive at any time after the view loads, including after this screen
    // has left the page tree.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, qv::notification::RegistrationViewController,
        [this](const platform::Notification &notification) { checkSucessFullRegistration(notification); });
}

void QVRegisterViewController::registerViewSetUp()
{
    QWidget *root = view();
    m_focusSink = AccountLook::focusSink(root);
    m_backButton = AccountLook::backHeader(root, 0.8, QStringLiteral("Get Certified"), {110, 26}, {110, 8});
    connect(m_backButton, &platform::Button::clicked, this, &QVRegisterViewController::BackButtonFucn);

    m_previewFilmButton = new platform::Button(QRect(110, 60, 98, 25));
    m_previewFilmButton->setImage(platform::ImageAssets::image(QStringLiteral("learnMore.png")));
    connect(m_previewFilmButton, &platform::Button::clicked, this, &QVRegisterViewController::learnMoreVideoDisplay);
    platform::addSubview(root, m_previewFilmButton);

    AccountLook::label(root, QRect(15, 75, 290, 100),
                       QStringLiteral("Quorvane Member Zone is a product only available to certified Quorvane members."),
                       14, Qt::white, 2);

    // Alpha 0.8 × 255 rounds to 204. The panel starts at kRestY and is the only widget that the
    // field animations move.
    m_placeTextFieldView = platform::colouredView(root, QRect(0, kRestY, 320, 250), QColor(34, 34, 34, qRound(0.8 * 255)));

    m_countryCode = QString();
    m_countryCode = localeCountryCode();
    // The country is known when the locale names one. In that case the form never asks for it.
    m_isCountryTextPresent = !m_countryCode.isEmpty();
    // Without a country row the phone row and the button move up into its place.
    const int lift = m_isCountryTextPresent ? 45 : 0;

    // Holds pointers to the member QPointers, so one loop can both build the widgets and store
    // them.
    struct Row {
        QPointer<platform::TextField> *field;
        QPointer<platform::Button> *clear;
        int y, height, tag, clearTag, clearY;
        const char *placeholder;
        const char *icon;
    };
    const Row rows[] = {
        {&m_fullNameText, &m_btnFullNameClr, 3, 42, kFullNameTag, kFullNameClearTag, 12, "Full Name", "full_name_icon.png"},
        {&m_emailText, &m_btnEmailClr, 50, 40, kEmailTag, kEmailClearTag, 10, "Email", "reg_email_icon.png"},
        {&m_countryText, &m_btnCountryClr, 95, 40, kCountryTag, kCountryClearTag, 10, "Country", "country_icon.png"},
        {&m_phoneText, &m_btnPhoneClr, 140 - lift, 40, kPhoneTag, kPhoneClearTag, 12,
         "Phone [including country code]", "phone_icon.png"},
    };
    // Every row, including country, gets its field, clear button and callbacks. Only the rows that
    // are shown get an icon and are added to the panel.
    for (const Row &row : rows) {
        auto *field = AccountLook::field(nullptr, QRect(50, row.y, 240, row.height), QLatin1String(row.placeholder));
        platform::setViewTag(field, row.tag);
        *row.field = field;
        *row.clear = AccountLook::clearButton(nullptr, QRect(285, row.y, 25, row.height), QRect(2, row.clearY, 20, 20),
                                              row.clearTag);
        platform::Button *clear = *row.clear;
        connect(clear, &platform::Button::clicked, this, [this, clear] { clearTextField(clear); });
        // The callbacks hold a guarded pointer, so a deleted field reaches the handlers as null.
        QPointer<platform::TextField> guarded = field;
        field->didBeginEditing = [this, guarded] { textFieldDidBeginEditing(guarded); };
        field->shouldReturn = [this, guarded] { return textFieldShouldReturn(guarded); };
        // At this point the skipped country field and holder still have no parent. The block below
        // gives them one.
        if (row.tag == kCountryTag && m_isCountryTextPresent)
            continue; // the locale names the country: no row for it
        auto *icon = static_cast<platform::ImageView *>(AccountLook::icon(m_placeTextFieldView, QLatin1String(row.icon),
                                                                          QPoint(10, row.y)));
        // The name row is 42 high rather than 40, so its icon is stretched to match.
        if (row.tag == kFullNameTag)
            icon->resize(icon->width(), 42);
        if (row.tag == kPhoneTag)
            m_phoneIcon = icon;
        platform::addSubview(m_placeTextFieldView, field);
        // The clear button's parent is the white holder from AccountLook::clearButton. The holder
        // is what goes on the panel.
        platform::addSubview(m_placeTextFieldView, clear->parentWidget());
    }
    m_fullNameText->setInputMethodHints(Qt::ImhLatinOnly);
    m_emailText->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_countryText->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_phoneText->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    QPointer<platform::TextField> phone = m_phoneText;
    // Every proposed edit is judged on the text as it would become, so a paste goes through the
    // same check.
    m_phoneText->shouldChangeCharacters = [phone](platform::TextField::Range range, const QString &replacement) {
        return phone && phoneFieldAccepts(phone->committedText(), range, replacement);
    };
    if (m_isCountryTextPresent) {
        // Not shown, and never edited: it only owns its parts.
        m_countryText->setParent(m_placeTextFieldView);
        m_countryText->hide();
        m_btnCountryClr->parentWidget()->setParent(m_placeTextFieldView);
        m_btnCountryClr->parentWidget()->hide();
    }

    // The button sits at y 200, or at 155 when the country row is absent. Phone moves from 140 to
    // 95 in the same case.
    m_contactButton = AccountLook::orangeButton(m_placeTextFieldView, QRect(10, 200 - lift, 300, 40),
                                                QStringLiteral("Contact me about certification"), 17,
                                                [this] { contactMeButtonFunc(); });
    // The bar is built only once, even if setup runs again.
    if (!m_keyBoardToolBar)
        makeKeyBoardToolBar();
}

void QVRegisterViewController::makeKeyBoardToolBar()
{
    QWidget *root = view();
    const int height = QVAppShell::getDevice().screen_height();
    // Anchored to the screen's bottom: on a 568-high screen the bar spans y 524 to 568.
    auto *bar = platform::colouredView(root, QRect(0, height - 44, 320, 44), AccountLook::dark());
    connect(toolBarItem(bar, QRect(5, 7, 80, 30), QStringLiteral("Previous")), &platform::Button::clicked, this,
            &QVRegisterViewController::previousField);
    connect(toolBarItem(bar, QRect(90, 7, 60, 30), QStringLiteral("Next")), &platform::Button::clicked, this,
            &QVRegisterViewController::nextField);
    connect(toolBarItem(bar, QRect(255, 7, 60, 30), QStringLiteral("Done")), &platform::Button::clicked, this,
            &QVRegisterViewController::resignKeyBoard);
    // Shown only while a field edits, as a keyboard's bar is.
    bar->hide();
    m_keyBoardToolBar = bar;
}

void QVRegisterViewController::BackButtonFucn()
{
    if (platform::NavigationController *tree = AccountLook::pageTree(this))
        tree->pop(true);
}

bool QVRegisterViewController::connectedToNetworkviaWiFi()
{
    // Both must hold: the network is reachable and the link is Wi-Fi. Cellular alone is refused.
    return SVReachability::shared().reachability() && SVReachability::shared().isOnWiFi();
}

void QVRegisterViewController::learnMoreVideoDisplay()
{
    if (!connectedToNetworkviaWiFi()) {
        platform::AlertView::showMessage(QStringLiteral("Sorry"), QStringLiteral("Oops! No Internet"), QStringLiteral("Ok"));
        return;
    }
    platform::Window *window = platform::Window::main();
    // The film is shown from the main window's root controller. This screen is used when no root
    // controller exists.
    platform::ViewController *presenter = window ? window->rootViewController() : nullptr;
    if (!presenter)
        presenter = this;
    if (presenter->presentedViewController()) {
        // A second tap in the same moment: the film would be refused, and streamed for nothing.
        QV_LOG("a screen is presented already: no preview film");
        return;
    }
    // The film is built and set up before it is presented.
    auto *film = new QVRegistrationVideoPlayerViewController;
    film->setUpMoviePlayer();
    presenter->presentViewController(film, true);
}

void QVRegisterViewController::contactMeButtonFunc()
{
    const QString fullName = m_fullNameText->text();
    const QString email = m_emailText->text();
    const QString phone = m_phoneText->text();
    // Checks run in order: required fields, then country, then e-mail format. Only the first
    // failure is reported.
    if (fullName.isEmpty() || phone.isEmpty() || email.isEmpty()) {
        showAlertView(QStringLiteral("Required Fields"), QStringLiteral("Please fill in all required fields"));
    } else {
        if (m_countryText->text().isEmpty()) {
            // This case returns early, so the panel and focus are left untouched, unlike the other
            // outcomes below.
            if (m_countryCode.isEmpty()) {
                // The form stays exactly as it is, keyboard included.
                showAlertView(QStringLiteral("Required Field"), QStringLiteral("Please choose your country"));
                return;
            }
        }
        if (!validateEmailWithString(email)) {
            showAlertView(kInvalidEmailTitle, kInvalidEmailMessage);
        } else {
            UtilityClass::ShowLoader(kLoaderText, this);
            // Typed text wins over the locale's code. When the locale names a country, the field
            // is hidden, so the code is what gets sent.
            const QString country = m_countryText->text().isEmpty() ? m_countryCode : m_countryText->text();
            const QVariantMap form{{QStringLiteral("user_name"), fullName},
                                   {QStringLiteral("email"), email},
                                   {QStringLiteral("country"), country},
                                   {QStringLiteral("phone"), phone},
                                   {QStringLiteral("source"), QStringLiteral("Iphone")}};
            QVAppShell *shell = QVAppShell::shared();
            // Without a mapper nothing is sent, so the loader is hidden at once. Otherwise
            // pushOnResult hides it when the registration notification arrives.
            if (shell && shell->apiMapper())
                shell->apiMapper()->registration(form);
            else
                UtilityClass::HideLoader();
        }
    }
    // Reached after an alert or a send. Either way the panel drops back and the keyboard bar goes
    // away.
    animateBackGroundViewWithChangeInY(kRestY);
    endEditing();
}

void QVRegisterViewController::checkSucessFullRegistration(const platform::Notification &notification)
{
    // The success screen is built inside the lambda, and pushOnResult calls it only when it will
    // be pushed.
    AccountLook::pushOnResult(this, notification.userInfo, [] {
        auto *success = new QVRegisterSuccessViewController;
        success->registerSuccessSetUp();
        return success;
    });
}

bool QVRegisterViewController::validateEmailWithString(const QString &text)
{
    return AccountLook::validateEmailWithString(text);
}

QList<platform::TextField *> QVRegisterViewController::fieldsInOrder() const
{
    // The order used by Previous and Next. With a locale country it is name, e-mail, phone, and
    // the country field appears only when its row is shown.
    QList<platform::TextField *> fields{m_fullNameText, m_emailText};
    if (!m_isCountryTextPresent)
        fields.append(m_countryText);
    fields.append(m_phoneText);
    return fields;
}

platform::TextField *QVRegisterViewController::editingField() const
{
    // Returns the first field that is editing, or null when none is editing.
    for (platform::TextField *field : {m_fullNameText.data(), m_emailText.data(), m_countryText.data(), m_phoneText.data()})
        if (field && field->isEditing())
            return field;
    return nullptr;
}

void QVRegisterViewController::previousField()
{
    const QList<platform::TextField *> fields = fieldsInOrder();
    const qsizetype at = fields.indexOf(editingField());
    // indexOf(nullptr) gives -1, so with no field editing neither Previous nor Next moves focus.
    // Previous also stops at the first field.
    if (at > 0)
        fields.at(at - 1)->setFocus(Qt::OtherFocusReason);
}

void QVRegisterViewController::nextField()
{
    const QList<platform::TextField *> fields = fieldsInOrder();
    const qsizetype at = fields.indexOf(editingField());
    // Next stops at the last field. With three fields, going from index 2 would need index 3,
    // which fails the size check.
    if (at >= 0 && at + 1 < fields.size())
        fields.at(at + 1)->setFocus(Qt::OtherFocusReason);
}

void QVRegisterViewController::resignKeyBoard()
{
    animateBackGroundViewWithChangeInY(kRestY);
    // Done hides every clear button. Beginning a new edit shows just the one for that field again.
    for (platform::Button *clear : {m_btnFullNameClr.data(), m_btnEmailClr.data(), m_btnCountryClr.data(), m_btnPhoneClr.data()})
        clear->hide();
    endEditing();
}

void QVRegisterViewController::clearTextField(QWidget *sender)
{
    // The tags come from the rows in registerViewSetUp. Any tag other than the first three clears
    // the phone field.
    switch (platform::viewTag(sender)) {
    case kFullNameClearTag:
        m_fullNameText->clear();
        break;
    case kEmailClearTag:
        m_emailText->clear();
        break;
    case kCountryClearTag:
        m_countryText->clear();
        break;
    default:
        m_phoneText->clear();
        break;
    }
}

void QVRegisterViewController::animateBackGroundViewWithChangeInY(int y)
{
    const QRect frame = m_placeTextFieldView->geometry();
    // Only y changes: x and size are kept, and the move is animated over kMoveMs.
    platform::Animator::shared().animate(m_placeTextFieldView, QRect(frame.x(), y, frame.width(), frame.height()), kMoveMs);
}

bool QVRegisterViewController::phoneFieldAccepts(const QString &current, platform::TextField::Range range,
                                                 const QString &replacement)
{
    // The range is clamped to the current text. For "12" with location 5 and length 3, location
    // becomes 2 and length becomes 0, so the replacement is appended.
    const int location = std::clamp(range.location, 0, int(current.size()));
    const int length = std::clamp(range.length, 0, int(current.size()) - location);
    const QString proposed = QString(current).replace(location, length, replacement);
    int digits = 0;
    for (qsizetype i = 0; i < proposed.size(); ++i) {
        const QChar c = proposed.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c != QLatin1Char(' ') && !(c == QLatin1Char('+') && i == 0))
            return false;
    }
    // Spaces and the leading '+' do not count toward the digit limit.
    return digits <= kPhoneMaxDigits;
}

void QVRegisterViewController::textFieldDidBeginEditing(platform::TextField *field)
{
    const std::pair<platform::TextField *, platform::Button *> rows[] = {
        {m_fullNameText, m_btnFullNameClr}, {m_emailText, m_btnEmailClr},
        {m_countryText, m_btnCountryClr}, {m_phoneText, m_btnPhoneClr}};
    // Only the clear button of the field now editing is shown. All the others are hidden.
    for (const auto &[rowField, clear] : rows)
        clear->setVisible(rowField == field);
    if (m_keyBoardToolBar) {
        m_keyBoardToolBar->show();
        // Raised so the bar stays above the panel and the other views of the root.
        m_keyBoardToolBar->raise();
    }
    animateBackGroundViewWithChangeInY(kEditingY);
}

bool QVRegisterViewController::textFieldShouldReturn(platform::TextField *field)
{
    // Return in any field warns about an invalid non-empty e-mail. It always answers true and
    // always lowers the panel.
    if (!m_emailText->text().isEmpty() && !validateEmailWithString(m_emailText->text()))
        showAlertView(kInvalidEmailTitle, kInvalidEmailMessage);
    animateBackGroundViewWithChangeInY(kRestY);
    if (field && field->isEditing())
        endEditing();
    return true;
}

void QVRegisterViewController::endEditing()
{
    if (m_focusSink)
        m_focusSink->setFocus(Qt::OtherFocusReason);
    if (m_keyBoardToolBar)
        m_keyBoardToolBar->hide();
}

void QVRegisterViewController::showAlertView(const QString &title, const QString &message)
{
    AccountLook::showAlertView(title, message);
}
