/*
 * Drives the sign-in screen in a signed-out launch of the application. LoginScreenTest brings the
 * app up at a chosen screen height and system version and pushes a fresh QVLoginViewController
 * onto the welcome tree. It then reads back what the sample server received under /m/qz/, the
 * alerts recorded and whether the loader shows. Two parameterised suites cover the order of the
 * form checks and the frames per system version. The plain tests cover the request fields, the
 * three data answers a good sign-in waits for, failed answers, and the form's movement, clear
 * buttons and navigation.
 */
#include "account/QVResetPwdViewController.h"
#include "signin/QVLoginViewController.h"
#include "core/common/NotificationNames.h"
#include "core/common/UtilityClass.h"
#include "library/QVReleasesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoaderOverlay.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "app/QVMenuController.h"
#include "support/AppScreenFixture.h"
#include "support/CaseNames.h"
#include "support/Screenshots.h"
#include "support/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::flushDeletes;
using testsupport::waitFor;

namespace {

// Screen height in points and system version string, handed to useScreen() before launch.
struct Version {
    int screenHeight;
    const char *systemVersion;
};

class LoginScreenTest : public testsupport::AppScreenFixture {
protected:
    // By default the screen runs 568 points high on system "7.0"; LoginLayoutTest replaces this
    // with its own case's version.
    void SetUp() override
    {
        AppScreenFixture::SetUp();
        start({568, "7.0"});
    }

    // The order matters. The screen and version are set before launch, the welcome page is
    // recorded before the push, and deletes are flushed after it. Qt gives keyboard focus only
    // inside the active window, so the focus checks in these tests rely on the last line.
    void start(const Version &version)
    {
        useScreen(version.screenHeight, QString::fromLatin1(version.systemVersion));
        launchSignedOut();
        welcome = delegate->navigationControllerWelcome()->topViewController();
        screen = new QVLoginViewController;
        delegate->navigationControllerWelcome()->push(screen, false);
        flushDeletes();
        QApplication::setActiveWindow(delegate->window());
    }

    // Fills both fields with setText rather than typed keys, then taps the button.
    void signIn(const QString &email, const QString &password)
    {
        screen->txt_email_address()->setText(email);
        screen->txt_password()->setText(password);
        QTest::mouseClick(screen->btn_sign_in(), Qt::LeftButton);
    }

    void signInAsInstructor() { signIn(api.instructor().email, api.instructor().password); }

    // A missing overlay counts as not showing.
    static bool loaderShowing()
    {
        platform::LoaderOverlay *overlay = UtilityClass::activityIndicatorView();
        return overlay && overlay->isShowing();
    }

    // Keeps only paths containing "/m/qz/", written as "METHOD path" with "?query" added only when
    // there is a query. For example, a GET of /m/qz/contents with query type=grip becomes "GET
    // /m/qz/contents?type=grip".
    QStringList requestsSent() const
    {
        QStringList sent;
        for (const sample::ReceivedRequest &request : api.requests())
            if (request.path.contains(QLatin1String("/m/qz/")))
                sent << request.method + QLatin1Char(' ') + request.path
                        + (request.query.isEmpty() ? QString() : QLatin1Char('?') + request.query);
        return sent;
    }

    // Counts releases screens anywhere in the welcome stack, not only on top, so a second push
    // hidden under the first still shows.
    int pushedReleasesScreens() const
    {
        int count = 0;
        for (platform::ViewController *c : delegate->navigationControllerWelcome()->viewControllers())
            count += qobject_cast<QVReleasesViewController *>(c) ? 1 : 0;
        return count;
    }

    // Posts the named notification on the default centre with no object and a STATUS entry set to
    // status.
    static void answer(const QLatin1String &name, const char *status)
    {
        platform::NotificationCenter::defaultCenter().post(name, {}, {{QStringLiteral("STATUS"), QLatin1String(status)}});
    }

    // QPointers, so a screen deleted during a test reads as null instead of dangling.
    QPointer<platform::ViewController> welcome;
    QPointer<QVLoginViewController> screen;
};

struct ValidationCase {
    const char *name;
    const char *email;
    const char *password;
    const char *alert; // "" when the form is valid
};

// Makes PrintToStringParamName name each instance after the case, e.g.
// Form/LoginValidationTest.FirstFailingTestIsTheOneAlerted/NoAt.
void PrintTo(const ValidationCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoginValidationTest : public LoginScreenTest, public ::testing::WithParamInterface<ValidationCase> {};

// A valid form shows no alert, shows the loader and sends exactly one POST to auth.json. An
// invalid form shows exactly one alert, the first failing check's, with a single OK button, and
// sends nothing.
TEST_P(LoginValidationTest, FirstFailingTestIsTheOneAlerted)
{
    const ValidationCase &c = GetParam();
    signIn(QString::fromUtf8(c.email), QString::fromUtf8(c.password));
    const QString alert = QString::fromUtf8(c.alert);
    if (alert.isEmpty()) {
        EXPECT_TRUE(alertsShown().isEmpty());
        EXPECT_TRUE(loaderShowing());
        // The request reaches the server asynchronously, so it is waited for rather than read at
        // once.
        ASSERT_TRUE(waitFor([&] { return !api.requests().isEmpty(); }));
        EXPECT_EQ(requestsSent(), QStringList{QStringLiteral("POST /m/qz/auth.json")});
    } else {
        EXPECT_EQ(alertsShown(), QStringList{alert + QStringLiteral("|OK")});
        EXPECT_FALSE(loaderShowing());
        // Pending work runs before checking that nothing was sent, so a request queued after the
        // tap would still be seen.
        flushDeletes();
        EXPECT_TRUE(requestsSent().isEmpty()) << "an invalid form sends nothing";
    }
}

// Each constant is "title|message", so adding "|OK" gives the form that alertsShown() records.
const char *const kEmailMissing = "Email Missing|Please enter an email address";
const char *const kInvalidEmail =
    "Invalid Email|The format of the email used does not appear to be a valid email address,please try again.";
const char *const kPasswordMissing = "Password Missing|Please enter a password";

// Email is checked before password: blanks, "e-mail address" and that text padded with blanks all
// count as missing, even when the password is empty too. Domain endings of 1 and 7 letters are
// rejected and "museum" (6) passes. Capitals and surrounding blanks don't make an address invalid.
INSTANTIATE_TEST_SUITE_P(
    Form, LoginValidationTest,
    ::testing::Values(ValidationCase{"NoEmail", "", "secret", kEmailMissing},
                      ValidationCase{"BlankEmail", " \n\t", "secret", kEmailMissing},
                      ValidationCase{"PlaceholderEmail", "e-mail address", "secret", kEmailMissing},
                      ValidationCase{"PlaceholderInBlanksAndNoPassword", " e-mail address ", "", kEmailMissing},
                      ValidationCase{"NoAt", "member", "secret", kInvalidEmail},
                      ValidationCase{"NoDomainEnding", "member@example", "secret", kInvalidEmail},
                      ValidationCase{"OneLetterEnding", "member@example.c", "secret", kInvalidEmail},
                      ValidationCase{"SevenLetterEnding", "member@example.abcdefg", "secret", kInvalidEmail},
                      ValidationCase{"BlankInside", "mem ber@example.com", "secret", kInvalidEmail},
                      ValidationCase{"NoPassword", "member@example.com", "", kPasswordMissing},
                      ValidationCase{"BlankPassword", "member@example.com", "  \n", kPasswordMissing},
                      ValidationCase{"TagAndSubdomain", "first.last+tag%1@sub-domain.example.museum", "secret", ""},
                      ValidationCase{"CapitalsAndBlanks", "  Member@Example.COM \n", "s", ""}),
    ::testing::PrintToStringParamName());

TEST_F(LoginScreenTest, SignInSendsTheAddressLowerCasedWithItsBlanksAndThePasswordAsTyped)
{
    signIn(QStringLiteral("  Member@Example.COM "), QStringLiteral(" Pass Word "));
    ASSERT_TRUE(waitFor([&] { return !api.requests().isEmpty(); }));
    const sample::ReceivedRequest request = api.requests().constFirst();
    EXPECT_EQ(request.fields.value(QStringLiteral("email")), QStringLiteral("  member@example.com "));
    EXPECT_EQ(request.fields.value(QStringLiteral("password")), QStringLiteral(" Pass Word "));
    EXPECT_EQ(request.fields.value(QStringLiteral("device_name")), QStringLiteral("test-device"));
    EXPECT_EQ(request.fields.value(QStringLiteral("device_type")), QStringLiteral("Linux desktop"));
    EXPECT_EQ(request.fields.value(QStringLiteral("udid")), UtilityClass::getSecurityDetails().value(0));
}

// A good sign-in sends the POST first, then three GETs compared as a set because their order isn't
// fixed. Each GET carries the instructor's token header. The releases screen for programme 4
// appears once, the menu sits at y 0 and the loader is gone.
TEST_F(LoginScreenTest, SignInOfAMemberPushesTheReleasesOfProgrammeFourAfterThreeAnswers)
{
    signInAsInstructor();
    ASSERT_TRUE(waitFor([&] { return pushedReleasesScreens() == 1; }));
    flushDeletes();
    const QStringList sent = requestsSent();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0], QStringLiteral("POST /m/qz/auth.json"));
    EXPECT_EQ(QSet<QString>(sent.begin() + 1, sent.end()),
              (QSet<QString>{"GET /m/qz/releases", "GET /m/qz/contents?type=grip", "GET /m/qz/contents?type=movement"}));
    for (const sample::ReceivedRequest &request : api.requests())
        if (request.method == QLatin1String("GET") && request.path.contains(QLatin1String("/m/qz/"))) {
            EXPECT_EQ(request.headers.value(QStringLiteral("token")), api.instructor().token) << request.path.toStdString();
        }

    auto *releases = qobject_cast<QVReleasesViewController *>(delegate->navigationControllerWelcome()->topViewController());
    ASSERT_NE(releases, nullptr);
    EXPECT_EQ(releases->intProgramId(), 4);
    EXPECT_EQ(delegate->viewControllerReleases(), releases);
    EXPECT_EQ(releases->labelHeading()->text(), api.catalogue().findProgramme(4)->name);
    EXPECT_FALSE(releases->sortedReleases().isEmpty());
    ASSERT_NE(delegate->obj_QVMenuController(), nullptr) << "the programme menu slides up";
    EXPECT_EQ(delegate->obj_QVMenuController()->view()->y(), 0);
    EXPECT_FALSE(loaderShowing());
    EXPECT_TRUE(analyticsNames().contains(QStringLiteral("LOGIN_SUCCESS")));
    // The responses counter is back to 0 after the push.
    EXPECT_EQ(screen->respondsCount(), 0);

    // Later releases answers never push another releases screen.
    delegate->viewControllerReleases()->refreshView();
    // With the counter at 0, three SUCCESS answers would make a full round again; the push count
    // must still be 1.
    for (int i = 0; i < 3; ++i)
        answer(qv::notification::ReleaseDataReceived, "SUCCESS");
    flushDeletes();
    EXPECT_EQ(pushedReleasesScreens(), 1);
}

// A wrong password shows one alert titled "error" whose message is not empty, with no push. With
// the server stopped, the same form gives the fixed connection-error alert.
TEST_F(LoginScreenTest, FailedSignInsShowTheServersMessageOrTheConnectionError)
{
    signIn(api.instructor().email, QStringLiteral("wrong password"));
    ASSERT_TRUE(waitFor([&] { return !alertsShown().isEmpty(); }));
    ASSERT_EQ(alertsShown().size(), 1);
    EXPECT_TRUE(alertsShown()[0].startsWith(QStringLiteral("error|"))) << alertsShown()[0].toStdString();
    EXPECT_FALSE(alertsShown()[0].endsWith(QStringLiteral("||OK"))) << "the server's user_msg is shown";
    EXPECT_FALSE(loaderShowing());
    EXPECT_EQ(pushedReleasesScreens(), 0);

    // Clears earlier alert records so the second check sees only the connection error.
    platform::AlertView::resetRecord();
    api.stop();
    QTest::mouseClick(screen->btn_sign_in(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !alertsShown().isEmpty(); }));
    EXPECT_EQ(alertsShown(), QStringList{QStringLiteral("Connection Error|The Internet connection appears to be offline.|OK")});
    EXPECT_FALSE(loaderShowing());
}

TEST_F(LoginScreenTest, FailedAnswerKeepsTheCountForTheNextSignIn)
{
    // Only the first movement request fails (times = 1), so the second sign-in gets a good
    // movement answer.
    api.script(QStringLiteral("m/qz/contents?type=movement"), sample::Script{.status = 500, .body = "{}", .times = 1});
    signInAsInstructor();
    ASSERT_TRUE(waitFor([&] { return api.requests().size() >= 4; }));
    // Two good answers out of three leave respondsCount at 2, hide the loader and push nothing.
    ASSERT_TRUE(waitFor([&] { return screen->respondsCount() == 2 && !loaderShowing(); }));
    flushDeletes();
    EXPECT_EQ(pushedReleasesScreens(), 0) << "releases and grips came, movements failed";
    EXPECT_TRUE(alertsShown().isEmpty());

    // The second sign-in's first good answer is the third.
    api.clearRequests();
    // Taps again with the fields still filled. Because the counter still holds 2, a push after
    // this tap shows that it was not reset.
    QTest::mouseClick(screen->btn_sign_in(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return pushedReleasesScreens() == 1; }));
}

TEST_F(LoginScreenTest, AnswerWithoutResultOnlyHidesTheLoader)
{
    // The scripted auth answer holds only a user object and no result field.
    api.script(QStringLiteral("m/qz/auth.json"),
               sample::Script{.status = 200, .body = R"({"user": {"email": "a@b.cd", "token": "t", "id": 1}})"});
    signInAsInstructor();
    // The loader is up as soon as the tap returns, before any answer arrives.
    ASSERT_TRUE(loaderShowing());
    ASSERT_TRUE(waitFor([&] { return !loaderShowing(); }));
    flushDeletes();
    EXPECT_TRUE(analyticsNames().contains(QStringLiteral("LOGIN_FAILED")));
    EXPECT_EQ(requestsSent(), QStringList{QStringLiteral("POST /m/qz/auth.json")}) << "no data is asked for";
    EXPECT_TRUE(alertsShown().isEmpty());
}

// Focus raises the form to y 50. An invalid tap puts it at y 100, not the resting 120 that Return
// gives, ends editing and still alerts. The button keeps the colour 212, 99, 58.
TEST_F(LoginScreenTest, SignInTapMovesTheFormAndEndsEditingEvenWhenInvalid)
{
    screen->txt_email_address()->setFocus();
    ASSERT_TRUE(screen->txt_email_address()->hasFocus());
    EXPECT_EQ(screen->vwAnimatingView()->y(), 50);

    QTest::mouseClick(screen->btn_sign_in(), Qt::LeftButton);
    EXPECT_EQ(screen->vwAnimatingView()->geometry(), QRect(0, 100, 320, 230));
    EXPECT_FALSE(screen->txt_email_address()->hasFocus()) << "the keyboard goes down";
    EXPECT_EQ(alertsShown(), QStringList{QStringLiteral("Email Missing|Please enter an email address|OK")});
    EXPECT_EQ(screen->btn_sign_in()->backgroundColor(), QColor(212, 99, 58));
}

TEST_F(LoginScreenTest, TouchReleasedOutsideSignInLeavesThePressedLookAndSignsNobodyIn)
{
    screen->txt_email_address()->setText(api.instructor().email);
    screen->txt_password()->setText(api.instructor().password);
    platform::Button *button = screen->btn_sign_in();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    // QTest has no drag, so the move outside the button is built and sent by hand between press
    // and release.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 200), button->mapToGlobal(QPointF(10, 200)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 200));
    // The release lands outside the button, so the pressed look with alpha 0.7 stays and no
    // sign-in starts.
    EXPECT_NEAR(button->backgroundColor().alphaF(), 0.7, 0.01) << "nothing resets the pressed look";
    flushDeletes();
    EXPECT_TRUE(requestsSent().isEmpty());
    EXPECT_FALSE(loaderShowing());
}

TEST_F(LoginScreenTest, ReturnMovesTheFormBackAndResignsTheField)
{
    // Focus on the password raises the form to 50, and Return drops it to the resting 120 and
    // takes the focus away.
    screen->txt_password()->setFocus();
    EXPECT_EQ(screen->vwAnimatingView()->y(), 50);
    QTest::keyClick(screen->txt_password(), Qt::Key_Return);
    EXPECT_EQ(screen->vwAnimatingView()->y(), 120);
    EXPECT_FALSE(screen->txt_password()->hasFocus());
}

// A clear button shows only for the focused field and only when that field has text. Tapping it
// empties only its own field, and the button stays visible afterwards.
TEST_F(LoginScreenTest, ClearButtonsFollowTheFieldBeingEdited)
{
    QWidget *root = screen->view();
    screen->txt_email_address()->setText(QStringLiteral("member@example.com"));
    screen->txt_email_address()->setFocus();
    // isVisibleTo(root) checks visibility against the screen's root view, so it does not depend on
    // whether the window is shown.
    EXPECT_TRUE(screen->btn_clear_email()->isVisibleTo(root));
    EXPECT_FALSE(screen->btn_clear_password()->isVisibleTo(root));

    screen->txt_password()->setFocus(); // an empty password field
    EXPECT_FALSE(screen->btn_clear_email()->isVisibleTo(root));
    EXPECT_FALSE(screen->btn_clear_password()->isVisibleTo(root));

    screen->txt_password()->setText(QStringLiteral("secret"));
    // Focus moves away and back so the password field gains focus again with text already in it.
    screen->txt_email_address()->setFocus();
    screen->txt_password()->setFocus();
    ASSERT_TRUE(screen->btn_clear_password()->isVisibleTo(root));
    QTest::mouseClick(screen->btn_clear_password(), Qt::LeftButton);
    EXPECT_TRUE(screen->txt_password()->text().isEmpty());
    EXPECT_EQ(screen->txt_email_address()->text(), QStringLiteral("member@example.com"));
    EXPECT_TRUE(screen->btn_clear_password()->isVisibleTo(root)) << "the button stays";

    screen->txt_email_address()->setFocus();
    ASSERT_TRUE(screen->btn_clear_email()->isVisibleTo(root));
    QTest::mouseClick(screen->btn_clear_email(), Qt::LeftButton);
    EXPECT_TRUE(screen->txt_email_address()->text().isEmpty());
}

// Forgot password pushes the reset form, and the navigation bar is still hidden there. After
// popping the reset form, back on the sign-in screen returns to the recorded welcome page.
TEST_F(LoginScreenTest, BackPopsAndForgotPasswordHandsOverToTheReset)
{
    EXPECT_TRUE(delegate->navigationControllerWelcome()->isNavigationBarHidden());
    QTest::mouseClick(screen->btn_forgot_password(), Qt::LeftButton);
    flushDeletes();
    EXPECT_NE(qobject_cast<QVResetPwdViewController *>(delegate->navigationControllerWelcome()->topViewController()), nullptr);
    EXPECT_TRUE(delegate->navigationControllerWelcome()->isNavigationBarHidden()) << "the reset form hides it again";

    // The reset form is popped first so that the back tap acts on the sign-in screen.
    delegate->navigationControllerWelcome()->pop(false);
    flushDeletes();
    QTest::mouseClick(screen->btn_back(), Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(delegate->navigationControllerWelcome()->topViewController(), welcome.data());
}

// Editing in the reset form must not carry over: after back, neither sign-in field is editing and
// the form is still at 120. Screenshots are taken before and after.
TEST_F(LoginScreenTest, BackFromTheResetFormFindsNoFieldEditingAndTheFormAtRest)
{
    platform::NavigationController *tree = delegate->navigationControllerWelcome();
    const int restingY = 120;
    ASSERT_EQ(screen->vwAnimatingView()->y(), restingY);
    testsupport::screenshot(delegate->window(), QStringLiteral("signin-before-reset-form"));

    QTest::mouseClick(screen->btn_forgot_password(), Qt::LeftButton);
    flushDeletes();
    auto *reset = qobject_cast<QVResetPwdViewController *>(tree->topViewController());
    ASSERT_TRUE(reset);
    QTest::mouseClick(reset->emailTextField(), Qt::LeftButton);
    QTest::keyClicks(reset->emailTextField(), QStringLiteral("member@example.com"));
    ASSERT_TRUE(reset->emailTextField()->isEditing());

    QTest::mouseClick(reset->backButton(), Qt::LeftButton);
    flushDeletes();
    ASSERT_EQ(tree->topViewController(), screen.data());
    testsupport::screenshot(delegate->window(), QStringLiteral("signin-back-from-reset-form"));
    EXPECT_FALSE(screen->txt_email_address()->isEditing());
    EXPECT_FALSE(screen->txt_password()->isEditing());
    EXPECT_EQ(screen->vwAnimatingView()->y(), restingY) << "the form rises only while a field is editing";
}

// Frames expected per version: the back button's parent bar, the back button, the title's
// position, the form's y while editing, and its y after Return.
struct LayoutCase {
    Version version;
    QRect bar;
    QRect back;
    QPoint title;
    int editingY;
    int returnY;
};

// Names each case by testsupport::screenName() for the case's height and version.
void PrintTo(const LayoutCase &c, std::ostream *out)
{
    *out << testsupport::screenName(c.version.screenHeight, c.version.systemVersion);
}

class LoginLayoutTest : public LoginScreenTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // Calls AppScreenFixture::SetUp directly, skipping LoginScreenTest::SetUp, so the app starts
    // once with the case's version instead of the default.
    void SetUp() override
    {
        AppScreenFixture::SetUp();
        start(GetParam().version);
    }
};

// Frames inside the form are the same for every version; only the bar, the back button, the title
// and the form's two y values change.
TEST_P(LoginLayoutTest, FramesFollowTheSystemVersion)
{
    const LayoutCase &c = GetParam();
    EXPECT_EQ(screen->btn_back()->parentWidget()->geometry(), c.bar);
    EXPECT_EQ(screen->btn_back()->geometry(), c.back);
    EXPECT_EQ(screen->lbl_title()->pos(), c.title);
    EXPECT_EQ(screen->lbl_title()->text(), QStringLiteral("Sign In"));
    EXPECT_EQ(screen->vwAnimatingView()->geometry(), QRect(0, 120, 320, 230));
    EXPECT_EQ(screen->txt_email_address()->geometry(), QRect(50, 10, 235, 40));
    EXPECT_EQ(screen->txt_password()->geometry(), QRect(50, 55, 235, 40));
    EXPECT_TRUE(screen->txt_password()->isSecureTextEntry());
    EXPECT_EQ(screen->btn_sign_in()->geometry(), QRect(10, 110, 300, 40));
    EXPECT_EQ(screen->btn_forgot_password()->geometry(), QRect(10, 155, 300, 30));
    EXPECT_EQ(screen->btn_clear_email()->parentWidget()->geometry(), QRect(285, 10, 25, 40));
    EXPECT_EQ(screen->btn_clear_email()->geometry(), QRect(0, 10, 20, 20));
    testsupport::screenshot(delegate->window(), QStringLiteral("signin-%1-%2").arg(c.version.screenHeight).arg(QLatin1String(c.version.systemVersion)));

    screen->txt_email_address()->setFocus();
    EXPECT_EQ(screen->vwAnimatingView()->y(), c.editingY);
    QTest::keyClick(screen->txt_email_address(), Qt::Key_Return);
    EXPECT_EQ(screen->vwAnimatingView()->y(), c.returnY);
}

// Both 7.x cases share frames, so the 480 and 568 heights lay out alike. On 6.1 the bar is 16
// shorter (44 against 60), the back button and both form positions are 20 higher, and the title is
// 18 higher.
INSTANTIATE_TEST_SUITE_P(
    Versions, LoginLayoutTest,
    ::testing::Values(LayoutCase{{568, "7.0"}, QRect(0, 0, 320, 60), QRect(0, 20, 40, 40), QPoint(130, 26), 50, 120},
                      LayoutCase{{480, "7.1"}, QRect(0, 0, 320, 60), QRect(0, 20, 40, 40), QPoint(130, 26), 50, 120},
                      LayoutCase{{480, "6.1"}, QRect(0, 0, 320, 44), QRect(0, 0, 40, 40), QPoint(130, 8), 40, 100}),
    ::testing::PrintToStringParamName());

} // namespace
