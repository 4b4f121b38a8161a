// The password-reset request from the sign-in screen's "forgot password", and its confirmation,
// against the sample server.
#include "account/AccountScreenFixture.h"

#include "account/QVResetPwdSuccessViewController.h"
#include "account/QVResetPwdViewController.h"
#include "app/QVWelcomeViewController.h"
#include "core/api/QVAPIMapper.h"
#include "core/common/NotificationNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "signin/QVLoginViewController.h"

#include <QLabel>
#include <QTest>

using namespace accounttest;

namespace {

// The same format alert as the sign-up form's.
const QString kInvalid = QStringLiteral(
    "Invalid Email|The format of the email used does not appear to be a valid email address,please try again.|OK");

class ResetPasswordTest : public AccountScreenFixture {
protected:
    // Goes from the welcome screen to sign-in before each test, so the stack holds the welcome
    // screen and then sign-in, and the form opens above them.
    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        start();
        top<QVWelcomeViewController>()->goToLoginPage();
        flush();
        // Kept in a QPointer, so later checks can compare against it and pop back to it.
        login = top<QVLoginViewController>();
        ASSERT_TRUE(login);
    }

    // The form as the sign-in screen's "forgot password" opens it.
    QVResetPwdViewController *openForm()
    {
        QTest::mouseClick(login->btn_forgot_password(), Qt::LeftButton);
        // The flush lets the push finish before the top controller is read.
        flush();
        return top<QVResetPwdViewController>();
    }

    QPointer<QVLoginViewController> login;
};

} // namespace

TEST_F(ResetPasswordTest, SendChecksTheAddressThenSendsItLowerCased)
{
    struct Case {
        const char *typed;
        QString alert; // empty: sent
    };
    // An empty field gets its own alert; an address without "@", or with one or five letters after
    // the last dot, gets kInvalid; four letters in capitals passes.
    const Case cases[] = {
        {"", "Required Field|Please enter an Email|OK"},
        {"instructor", kInvalid},
        {"instructor@quorvane.t", kInvalid},
        {"instructor@quorvane.tests", kInvalid},
        {"Instructor@Quorvane.TEST", {}},
    };
    QVResetPwdViewController *form = openForm();
    ASSERT_TRUE(form);
    // The navigation bar is hidden while this form is shown.
    EXPECT_TRUE(tree()->isNavigationBarHidden());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        platform::AlertView::resetRecord();
        api.clearRequests();
        form->emailTextField()->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        if (!c.alert.isEmpty()) {
            EXPECT_EQ(alertsShown(), QStringList{c.alert});
            EXPECT_FALSE(loaderShowing());
            // Posted events run before the check, so a queued request would already have reached
            // the sample server.
            ASSERT_TRUE(testsupport::runPostedEvents());
            EXPECT_TRUE(requestsTo("password_reset").isEmpty());
            // The form stays for the next case; the last case succeeds and leaves its confirmation
            // on top.
            continue;
        }
        EXPECT_TRUE(loaderShowing());
        ASSERT_TRUE(testsupport::waitFor([&] { return top<QVResetPwdSuccessViewController>() != nullptr; }));
        EXPECT_FALSE(loaderShowing());
        EXPECT_TRUE(alertsShown().isEmpty());
        const QList<sample::ReceivedRequest> sent = requestsTo("password_reset");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].headers.value("customer"), "QZ");
        // Only the address is sent, lower-cased, while the field keeps the capitals.
        EXPECT_EQ(sent[0].fields, (QMap<QString, QString>{{"email", "instructor@quorvane.test"}}));
        EXPECT_EQ(form->emailTextField()->text(), "Instructor@Quorvane.TEST") << "the field keeps what was typed";
    }

    // The confirmation: back shows the form with the address, "Take me to Sign In" drops both.
    auto *done = top<QVResetPwdSuccessViewController>();
    ASSERT_TRUE(done);
    QStringList texts;
    for (QLabel *label : done->view()->findChildren<QLabel *>())
        texts << label->text();
    for (const char *text : {"Almost there", "Why Email?", "This helps us keep your account secure.",
                             "Please check your email account for instructions to reset your password."})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;
    QTest::mouseClick(done->backButton(), Qt::LeftButton);
    flush();
    // Back returns to the same form object.
    ASSERT_EQ(top<QVResetPwdViewController>(), form);
    EXPECT_EQ(form->emailTextField()->text(), "Instructor@Quorvane.TEST");
    QTest::mouseClick(form->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return top<QVResetPwdSuccessViewController>() != nullptr; }));
    // Sign In removes the confirmation and the form, leaving the welcome screen under sign-in.
    QTest::mouseClick(top<QVResetPwdSuccessViewController>()->signInButton(), Qt::LeftButton);
    flush();
    ASSERT_EQ(tree()->viewControllers().size(), 2);
    EXPECT_EQ(top<QVLoginViewController>(), login.data());
    EXPECT_TRUE(qobject_cast<QVWelcomeViewController *>(tree()->viewControllers().first()));
}

TEST_F(ResetPasswordTest, EveryOtherAnswerHidesTheLoaderAndSaysWhy)
{
    struct Case {
        const char *name;
        std::optional<sample::Script> script;
        QString alert;
    };
    // Unlike sign-up, success here needs status 201 and a JSON object body; 200 and a JSON array
    // such as "[1]" both count as unreadable.
    const QString unreadable = "Sorry|" + QVAPIMapper::unreadableAnswerMessage() + "|OK";
    // Without a script the sample server refuses the unknown address with its own message; a
    // refusal's message is passed on whole, commas and colons included, under "Sorry".
    const Case cases[] = {
        {"refused: the server's message", std::nullopt, "Sorry|No member has this e-mail address.|OK"},
        {"refused with a comma and a colon", sample::Script{.status = 422, .body = R"({"user_msg":"Sorry, no: try again"})"},
         "Sorry|Sorry, no: try again|OK"},
        {"refused without a body", sample::Script{.status = 500}, unreadable},
        {"accepted without a body", sample::Script{.status = 201}, unreadable},
        {"200 instead of 201", sample::Script{.status = 200, .body = R"({"result":"success"})"}, unreadable},
        {"201 with a body that is no JSON object", sample::Script{.status = 201, .body = "[1]"}, unreadable},
    };
    // One form for all cases, so each alert is shown to leave it able to send again.
    QPointer<QVResetPwdViewController> form = openForm();
    ASSERT_TRUE(form);
    form->emailTextField()->setText(QStringLiteral("nobody@quorvane.test"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::AlertView::resetRecord();
        api.clearScripts();
        if (c.script)
            api.script(QStringLiteral("m/qz/user/password_reset.json"), *c.script);
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitFor([&] { return !alertsShown().isEmpty(); }));
        EXPECT_EQ(alertsShown(), QStringList{c.alert});
        EXPECT_FALSE(loaderShowing());
        EXPECT_EQ(top<QVResetPwdViewController>(), form.data()) << "the form stays and can send again";
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismiss(false);
    }
    // The typed address never appears in the log.
    EXPECT_FALSE(logText().contains(QStringLiteral("nobody@quorvane.test")));
}

TEST_F(ResetPasswordTest, ResultDecidesTheConfirmationAndAGoneFormHearsNothing)
{
    QPointer<QVResetPwdViewController> form = openForm();
    ASSERT_TRUE(form);
    // The loader is shown by hand, so its hiding on an answer without "result" can be checked.
    UtilityClass::ShowLoader(QVResetPwdViewController::kLoaderText, form);
    // A map without "result" hides the loader and leaves the form on top; the next post, with
    // "result" false, still pushes the confirmation.
    platform::NotificationCenter::defaultCenter().post(qv::notification::ResetSuccessViewController, {},
                                                       {{"message", "sent"}});
    flush();
    EXPECT_FALSE(loaderShowing());
    EXPECT_EQ(top<QVResetPwdViewController>(), form.data());
    platform::NotificationCenter::defaultCenter().post(qv::notification::ResetSuccessViewController, {},
                                                       {{"result", false}});
    flush();
    EXPECT_TRUE(top<QVResetPwdSuccessViewController>());

    // Popping to sign-in removes the confirmation and the form, and the QPointer turns null.
    tree()->popTo(login, false);
    flush();
    ASSERT_FALSE(form);
    platform::NotificationCenter::defaultCenter().post(qv::notification::ResetSuccessViewController, {},
                                                       {{"result", true}});
    // The destroyed form pushes nothing on "result" true, so sign-in stays on top.
    EXPECT_EQ(top<QVLoginViewController>(), login.data());
}

TEST_F(ResetPasswordTest, ClearButtonShowsWhileEditingAndKeepsTheFocus)
{
    QVResetPwdViewController *form = openForm();
    ASSERT_TRUE(form);
    QWidget *root = form->view();
    EXPECT_FALSE(form->btn_clear()->isVisibleTo(root));
    form->emailTextField()->setFocus();
    EXPECT_TRUE(form->btn_clear()->isVisibleTo(root)) << "also when the field is empty";
    form->emailTextField()->setText(QStringLiteral("a@b.test"));
    QTest::mouseClick(form->btn_clear(), Qt::LeftButton);
    EXPECT_EQ(form->emailTextField()->text(), "");
    EXPECT_TRUE(form->emailTextField()->isEditing());
    EXPECT_TRUE(form->btn_clear()->isVisibleTo(root));
    // Return ends editing and hides the clear button.
    QTest::keyClick(form->emailTextField(), Qt::Key_Return);
    EXPECT_FALSE(form->btn_clear()->isVisibleTo(root));
    EXPECT_FALSE(form->emailTextField()->isEditing());
    // Posted events run first, so a request sent by Return would already be recorded.
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_TRUE(requestsTo("password_reset").isEmpty()) << "Return sends nothing";
}
