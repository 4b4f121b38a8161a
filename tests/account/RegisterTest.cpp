// The sign-up contact form and its confirmation, from the welcome screen, against the sample
// server: the checks and their alerts, the request, the server's answers, the phone field's limit
// and the editing helpers.
#include "account/AccountScreenFixture.h"

#include "account/QVRegisterSuccessViewController.h"
#include "account/QVRegisterViewController.h"
#include "app/QVWelcomeViewController.h"
#include "core/api/QVAPIMapper.h"
#include "core/common/NotificationNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QLabel>
#include <QTest>

using namespace accounttest;

namespace {

// Expected alerts, compared as the title, message and button text joined by "|", which is how
// alertsShown reports each alert.
const QString kRequired = QStringLiteral("Required Fields|Please fill in all required fields|OK");
const QString kCountry = QStringLiteral("Required Field|Please choose your country|OK");
// Shown when the address fails its format check; the cases below accept two to four letters after
// the last dot and refuse one or five.
const QString kInvalid = QStringLiteral(
    "Invalid Email|The format of the email used does not appear to be a valid email address,please try again.|OK");

// The four contact fields in form order, as fill writes them and as the request's fields are
// compared.
struct Form {
    QString name, email, country, phone;
};

class RegisterTest : public AccountScreenFixture {
protected:
    // The fixture is set up before start runs the app, so each test begins with the welcome screen
    // alone on the stack.
    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        start();
    }

    // The form as the welcome screen's register link opens it.
    QVRegisterViewController *openForm() { return openRegisterForm(); }

    // Writes each value with setText; an empty QString, as in the "all empty" case, leaves that
    // field empty.
    static void fill(QVRegisterViewController *form, const Form &values)
    {
        form->fullNameText()->setText(values.name);
        form->emailText()->setText(values.email);
        form->countryText()->setText(values.country);
        form->phoneText()->setText(values.phone);
    }

    // The container's top edge: the tests expect kEditingY while a field is being edited and
    // kRestY otherwise.
    static int containerY(QVRegisterViewController *form) { return form->placeTextFieldView()->geometry().y(); }
};

} // namespace

TEST_F(RegisterTest, ContactChecksAlertTheFirstFailingOneOrSendTheForm)
{
    // One press of the contact button per case; the required fields are checked first, then the
    // country, then the address format, and only the first failing check alerts.
    struct Case {
        const char *name;
        QLocale locale;
        Form form;
        QString alert;   // empty: the form is sent
        QString country; // what "country" carries when sent
    };
    // The C locale names no country, so the country field alone decides; the New Zealand locale
    // supplies "NZ" when that field is empty.
    const QLocale none = QLocale::c();
    const QLocale nz(QLocale::English, QLocale::NewZealand);
    const Case cases[] = {
        {"all empty", none, {}, kRequired, {}},
        {"no name", none, {"", "pat@example.com", "NZ", "123"}, kRequired, {}},
        {"no phone", none, {"Pat", "pat@example.com", "NZ", ""}, kRequired, {}},
        {"no e-mail", none, {"Pat", "", "NZ", "123"}, kRequired, {}},
        {"no country, none from the locale", none, {"Pat", "pat@example.com", "", "123"}, kCountry, {}},
        {"the country is asked before the address", none, {"Pat", "pat@example", "", "123"}, kCountry, {}},
        {"one letter after the last dot", none, {"Pat", "pat@example.c", "NZ", "123"}, kInvalid, {}},
        {"five letters after the last dot", none, {"Pat", "pat@example.abcde", "NZ", "123"}, kInvalid, {}},
        {"no domain", none, {"Pat", "pat@", "NZ", "123"}, kInvalid, {}},
        {"two letters", none, {"Pat", "pat@example.co", "NZ", "123"}, {}, "NZ"},
        {"four letters, capitals sent as typed", none, {"Pat", "Pat.Doe@Example.INFO", "Aotearoa", "+64 21"}, {},
         "Aotearoa"},
        {"blanks count as filled", none, {" ", "pat@example.com", " ", " "}, {}, " "},
        {"the locale names the country", nz, {"Pat", "pat@example.com", "", "123"}, {}, "NZ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The default locale is set before the form opens, because the last case takes its country
        // from it.
        QLocale::setDefault(c.locale);
        // Alerts and received requests are cleared for each case, so every check sees only this
        // press.
        platform::AlertView::resetRecord();
        api.clearRequests();
        QVRegisterViewController *form = openForm();
        ASSERT_TRUE(form);
        fill(form, c.form);
        // Editing: the container is raised.
        form->fullNameText()->setFocus();
        // The raised position is checked first, so that the lowering after the press can be told
        // apart from the starting state.
        ASSERT_EQ(containerY(form), QVRegisterViewController::kEditingY);

        QTest::mouseClick(form->contactButton(), Qt::LeftButton);
        if (!c.alert.isEmpty()) {
            // Exactly one alert, the first failing check's; none of the later checks adds a
            // second.
            EXPECT_EQ(alertsShown(), QStringList{c.alert});
            EXPECT_FALSE(loaderShowing());
            // A missing country leaves the form exactly as it was; any other alert lowers it.
            EXPECT_EQ(containerY(form), c.alert == kCountry ? QVRegisterViewController::kEditingY
                                                             : QVRegisterViewController::kRestY);
            // Only the alerts other than the country one end editing in the name field.
            if (c.alert != kCountry) {
                EXPECT_FALSE(form->fullNameText()->isEditing());
            }
            // Posted events are run first, so a request queued by the press would already have
            // reached the sample server before the check that none did.
            ASSERT_TRUE(testsupport::runPostedEvents());
            EXPECT_TRUE(requestsTo("registration").isEmpty());
            EXPECT_EQ(form->fullNameText()->text(), c.form.name) << "the form keeps what was typed";
            // Pops the form without animation; the other branch pops to the root instead, because
            // the confirmation sits above the form.
            tree()->pop(false);
        } else {
            EXPECT_TRUE(alertsShown().isEmpty());
            EXPECT_EQ(containerY(form), QVRegisterViewController::kRestY);
            EXPECT_FALSE(form->fullNameText()->isEditing());
            // The request and its answer are asynchronous, so the test waits until the
            // confirmation has been pushed.
            ASSERT_TRUE(testsupport::waitFor([&] { return top<QVRegisterSuccessViewController>() != nullptr; }));
            EXPECT_FALSE(loaderShowing());
            const QList<sample::ReceivedRequest> sent = requestsTo("registration");
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].method, "POST");
            // Every request carries the "customer" header and the "source" field whatever was
            // typed; "country" carries the locale's code when the field was empty and the typed
            // text otherwise.
            EXPECT_EQ(sent[0].headers.value("customer"), "QZ");
            EXPECT_EQ(sent[0].fields, (QMap<QString, QString>{{"user_name", c.form.name},
                                                               {"email", c.form.email},
                                                               {"country", c.country},
                                                               {"phone", c.form.phone},
                                                               {"source", "Iphone"}}));
            tree()->popToRoot(false);
        }
        flush();
        // After the flush only the welcome screen remains, so the next case opens a fresh form.
        ASSERT_EQ(tree()->viewControllers().size(), 1);
    }
}

TEST_F(RegisterTest, AcceptedSignUpThanksAndCloseLeadsBackToTheWelcomeScreen)
{
    // A QPointer, so the test can see the form destroyed once Close has taken it off the stack.
    QPointer<QVRegisterViewController> form = openForm();
    ASSERT_TRUE(form);
    // The welcome screen and the form above it.
    EXPECT_EQ(tree()->viewControllers().size(), 2);
    fill(form, {"Pat Doe", "pat@example.com", "NZ", "+64 21 555"});
    QTest::mouseClick(form->contactButton(), Qt::LeftButton);
    // The loader is up as soon as the request leaves, before any answer arrives.
    EXPECT_TRUE(loaderShowing());
    ASSERT_TRUE(testsupport::waitFor([&] { return top<QVRegisterSuccessViewController>() != nullptr; }));
    EXPECT_FALSE(loaderShowing());
    auto *thanks = top<QVRegisterSuccessViewController>();
    QStringList texts;
    // Collects the text of every label, so the checks do not depend on which label holds which
    // line.
    for (QLabel *label : thanks->view()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Your Awesome"));
    EXPECT_TRUE(texts.contains("A team member will be in contact with you within a few days."));

    // Back shows the form as it was; "Close" drops the form too.
    QTest::mouseClick(thanks->backButton(), Qt::LeftButton);
    flush();
    // Back returns to the same form object, not a new one, which is why the typed name is still
    // there.
    ASSERT_EQ(top<QVRegisterViewController>(), form.data());
    EXPECT_EQ(form->fullNameText()->text(), "Pat Doe");
    QTest::mouseClick(form->contactButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return top<QVRegisterSuccessViewController>() != nullptr; }));
    QTest::mouseClick(top<QVRegisterSuccessViewController>()->closeButton(), Qt::LeftButton);
    flush();
    // Close removes both the confirmation and the form in one step, leaving only the welcome
    // screen.
    ASSERT_EQ(tree()->viewControllers().size(), 1);
    EXPECT_TRUE(top<QVWelcomeViewController>());
    EXPECT_FALSE(form) << "the form went with the confirmation";
}

TEST_F(RegisterTest, RefusedOrUnreadableAnswersHideTheLoaderAndSaySo)
{
    struct Case {
        const char *name;
        // With no script the sample server gives its own answer for the instructor's address; a
        // script replaces the answer on the registration path.
        std::optional<sample::Script> script;
        QString alert;
    };
    // A refusal's message is shown whole under an empty title; the other cases, where the status
    // is not 200 or the body is no JSON object, show the mapper's unreadable-answer message titled
    // "Sorry".
    const Case cases[] = {
        {"refused: the server's message whole", std::nullopt,
         "|This e-mail address belongs to a member already: please sign in, or reset your password.|OK"},
        {"201 instead of 200", sample::Script{.status = 201, .body = R"({"result":"success"})"},
         "Sorry|" + QVAPIMapper::unreadableAnswerMessage() + "|OK"},
        {"200 with a body that is no JSON object", sample::Script{.status = 200, .body = "thanks"},
         "Sorry|" + QVAPIMapper::unreadableAnswerMessage() + "|OK"},
        {"refused without a body", sample::Script{.status = 500}, "Sorry|" + QVAPIMapper::unreadableAnswerMessage() + "|OK"},
    };
    // One form serves every case, which shows it staying usable after each alert.
    QPointer<QVRegisterViewController> form = openForm();
    ASSERT_TRUE(form);
    // Distinctive values, so the log check at the end can search for each of them.
    const Form typed{"Secret Name", api.instructor().email, "Secretland", "+99 123 456"};
    fill(form, typed);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::AlertView::resetRecord();
        // Scripts are cleared for each case; the first case relies on none being set.
        api.clearScripts();
        if (c.script)
            api.script(QStringLiteral("m/qz/registration.json"), *c.script);
        QTest::mouseClick(form->contactButton(), Qt::LeftButton);
        EXPECT_TRUE(loaderShowing());
        // The answer is asynchronous, so the test waits for the alert before comparing.
        ASSERT_TRUE(testsupport::waitFor([&] { return !alertsShown().isEmpty(); }));
        EXPECT_EQ(alertsShown(), QStringList{c.alert});
        EXPECT_FALSE(loaderShowing());
        EXPECT_EQ(top<QVRegisterViewController>(), form.data()) << "the form stays and can send again";
        // Dismisses the alerts without animation, so none is left above the form for the next
        // press.
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismiss(false);
    }
    // What was typed never reaches the log.
    const QString log = logText();
    // Checked without regard to case, so a copy of a value in the log fails the test even if its
    // case was changed.
    for (const QString &text : {typed.name, typed.email, typed.country, typed.phone})
        EXPECT_FALSE(log.contains(text, Qt::CaseInsensitive)) << qPrintable(text);
}

TEST_F(RegisterTest, ResultDecidesTheConfirmationAndTheLoaderAlwaysGoes)
{
    QPointer<QVRegisterViewController> form = openForm();
    ASSERT_TRUE(form);
    struct Case {
        const char *name;
        // The answer is posted straight to the notification center, so no request is made and only
        // the form's handling of the map is tested.
        QVariantMap answer;
        bool confirmed;
    };
    // A map without "result" brings no confirmation, while one with "result" false does, so the
    // presence of the key decides and not its value.
    const Case cases[] = {
        {"no result", {{"message", "thanks"}}, false},
        {"result false", {{"result", false}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The loader is shown by hand, as a press would show it, so its hiding can be checked for
        // both answers.
        UtilityClass::ShowLoader(QVRegisterViewController::kLoaderText, form);
        platform::NotificationCenter::defaultCenter().post(qv::notification::RegistrationViewController, {}, c.answer);
        // The flush delivers the notification and lets any push finish.
        flush();
        EXPECT_FALSE(loaderShowing());
        EXPECT_EQ(top<QVRegisterSuccessViewController>() != nullptr, c.confirmed);
        EXPECT_TRUE(alertsShown().isEmpty());
    }
    // A form that has gone hears nothing.
    tree()->popToRoot(false);
    flush();
    ASSERT_FALSE(form);
    // Posting "result" true once the form is destroyed pushes nothing, and the stack keeps only
    // the welcome screen.
    platform::NotificationCenter::defaultCenter().post(qv::notification::RegistrationViewController, {},
                                                       {{"result", true}});
    EXPECT_EQ(tree()->viewControllers().size(), 1);
}

TEST_F(RegisterTest, ThePhoneFieldKeepsAtMostFifteenDigitsAndSendsWhatItKept)
{
    struct Case {
        const char *typed;
        const char *kept; // and sent
    };
    // Only digits count toward fifteen, and spaces stay; other characters are refused, and "+" is
    // kept only as the first character, so "1+2" loses its plus, "++64" its second plus and
    // "0211234567890123" its sixteenth digit.
    const Case cases[] = {
        {"+44 20 7946 0958", "+44 20 7946 0958"}, // 12 digits in 16 characters
        {"+64 21 555 0199", "+64 21 555 0199"},
        {"+1 234 567 890 123 45", "+1 234 567 890 123 45"}, // 15 digits
        {"+1 234 567 890 123 456", "+1 234 567 890 123 45"}, // the 16th digit is refused
        {"0211234567890123", "021123456789012"},
        {"12a3-4(5)", "12345"},
        {"1+2", "12"},
        {"++64", "+64"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        api.clearRequests();
        QVRegisterViewController *form = openForm();
        ASSERT_TRUE(form);
        // The phone is left empty, so the typing below starts from an empty field.
        fill(form, {"Pat", "pat@example.com", "NZ", ""});
        form->phoneText()->setFocus();
        // Types key by key, so each character passes the field's check in turn.
        QTest::keyClicks(form->phoneText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(form->phoneText()->text(), QString::fromLatin1(c.kept));

        QTest::mouseClick(form->contactButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitFor([&] { return top<QVRegisterSuccessViewController>() != nullptr; }));
        const QList<sample::ReceivedRequest> sent = requestsTo("registration");
        ASSERT_EQ(sent.size(), 1);
        // What is sent is exactly what the field kept.
        EXPECT_EQ(sent[0].fields.value("phone"), QString::fromLatin1(c.kept));
        tree()->popToRoot(false);
        flush();
    }
}

TEST_F(RegisterTest, OnlyThePhoneFieldIsBoundedAndNeverAnyOther)
{
    QVRegisterViewController *form = openForm();
    ASSERT_TRUE(form);
    // A full phone field limits no other field, in typing or deleting.
    form->phoneText()->setText("+64 21 555 0199 1234");
    // Longer than fifteen characters and holding "+" and digits, so it would be cut if the phone's
    // limit reached the other fields.
    const QString longText = QStringLiteral("A name much longer than fifteen characters, with + and digits 123");
    for (platform::TextField *field : {form->fullNameText(), form->emailText(), form->countryText()}) {
        field->setFocus();
        QTest::keyClicks(field, longText);
        EXPECT_EQ(field->text(), longText);
        QTest::keyClick(field, Qt::Key_Backspace);
        // Backspace removes only the last character, even with the phone field full.
        EXPECT_EQ(field->text(), longText.chopped(1));
    }
    // Deleting in the phone field itself is always allowed.
    form->phoneText()->setFocus();
    // Moves the cursor to the end without selecting, so Backspace removes the final "4".
    form->phoneText()->end(false);
    QTest::keyClick(form->phoneText(), Qt::Key_Backspace);
    EXPECT_EQ(form->phoneText()->text(), "+64 21 555 0199 123");
}

TEST_F(RegisterTest, EditingMovesTheFormAndTheClearButtonsFollowTheField)
{
    QVRegisterViewController *form = openForm();
    ASSERT_TRUE(form);
    QWidget *root = form->view();
    const QList<platform::Button *> clears{form->btn_fullNameClr(), form->btn_emailClr(), form->btn_countryClr(),
                                           form->btn_phoneClr()};
    const QList<platform::TextField *> fields{form->fullNameText(), form->emailText(), form->countryText(),
                                              form->phoneText()};
    // Visibility is taken relative to the form's view, so it holds whether or not the window
    // itself is shown.
    auto visibleClears = [&] {
        QList<bool> shown;
        for (platform::Button *clear : clears)
            shown << clear->isVisibleTo(root);
        return shown;
    };
    // At rest no clear button shows and the container is lowered.
    EXPECT_EQ(visibleClears(), (QList<bool>{false, false, false, false}));
    EXPECT_EQ(containerY(form), QVRegisterViewController::kRestY);

    // Next walks the rows without wrapping; each shows its own clear button, also when empty.
    form->fullNameText()->setFocus();
    EXPECT_EQ(containerY(form), QVRegisterViewController::kEditingY);
    EXPECT_TRUE(form->keyBoardToolBar()->isVisibleTo(root));
    // Each Next moves the focus one row down; the fourth press, on the phone row, leaves it there.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fields[i]->isEditing());
        QList<bool> expected{false, false, false, false};
        expected[i] = true;
        EXPECT_EQ(visibleClears(), expected);
        form->nextField();
    }
    EXPECT_TRUE(form->phoneText()->isEditing()) << "Next on the phone does nothing";
    // From the phone row three Previous presses reach the name field, and the fourth changes
    // nothing.
    for (int i = 0; i < 4; ++i)
        form->previousField();
    EXPECT_TRUE(form->fullNameText()->isEditing()) << "Previous on the full name does nothing";

    // A clear button empties its own field only; the field keeps the focus, the button stays.
    fields[0]->setText("Pat");
    fields[1]->setText("pat@example");
    QTest::mouseClick(form->btn_fullNameClr(), Qt::LeftButton);
    EXPECT_EQ(fields[0]->text(), "");
    EXPECT_EQ(fields[1]->text(), "pat@example");
    EXPECT_TRUE(fields[0]->isEditing());
    EXPECT_TRUE(form->btn_fullNameClr()->isVisibleTo(root));

    // Return in any field tests the address that is there.
    platform::AlertView::resetRecord();
    // The e-mail field still holds "pat@example", so Return in the name field alerts kInvalid,
    // ends editing and lowers the container.
    QTest::keyClick(fields[0], Qt::Key_Return);
    EXPECT_EQ(alertsShown(), QStringList{kInvalid});
    EXPECT_FALSE(fields[0]->isEditing());
    EXPECT_EQ(containerY(form), QVRegisterViewController::kRestY);

    // Done lowers the form and hides every clear button.
    fields[1]->setFocus();
    // resignKeyBoard is what the toolbar's Done calls here; it also hides the toolbar.
    form->resignKeyBoard();
    EXPECT_EQ(containerY(form), QVRegisterViewController::kRestY);
    EXPECT_EQ(visibleClears(), (QList<bool>{false, false, false, false}));
    EXPECT_FALSE(fields[1]->isEditing());
    EXPECT_FALSE(form->keyBoardToolBar()->isVisibleTo(root));
}

TEST_F(RegisterTest, WithACountryFromTheLocaleThePhoneRowTakesItsPlace)
{
    // Set before the form opens, as in the contact test, so the form reads a known country.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::NewZealand));
    QVRegisterViewController *form = openForm();
    ASSERT_TRUE(form);
    // With the country known, its field is hidden; the phone row moves up to y 95 and the contact
    // button to y 155.
    EXPECT_TRUE(form->isCountryTextPresent());
    EXPECT_EQ(form->countryCode(), "NZ");
    EXPECT_FALSE(form->countryText()->isVisibleTo(form->view()));
    EXPECT_EQ(form->phoneText()->geometry(), QRect(50, 95, 240, 40));
    EXPECT_EQ(form->phoneIcon()->geometry().topLeft(), QPoint(10, 95));
    EXPECT_EQ(form->contactButton()->geometry(), QRect(10, 155, 300, 40));
    form->emailText()->setFocus();
    form->nextField();
    EXPECT_TRUE(form->phoneText()->isEditing()) << "Next skips the missing country row";
    form->previousField();
    EXPECT_TRUE(form->emailText()->isEditing());
}

TEST_F(RegisterTest, PreviewFilmNeedsWiFi)
{
    QVRegisterViewController *form = openForm();
    ASSERT_TRUE(form);
    // The flush lets the form see the change before the button is pressed.
    network->change(1); // cellular
    flush();
    QTest::mouseClick(form->previewFilmButton(), Qt::LeftButton);
    EXPECT_EQ(alertsShown(), QStringList{"Sorry|Oops! No Internet|Ok"});
}
