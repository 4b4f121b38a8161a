/*
 * Drives the sign-in screen through a shared fixture and checks only what it leaves behind. Each
 * case is checked from the outside: which alert an invalid form raises, which request a valid form
 * records with QVAPIMapper, how the animating form view moves on focus and return, how the clear
 * buttons track the edited field, and how server answers lead to a single releases screen. Each
 * test begins in start(), which builds the screens for one screen height and system version,
 * clears the recorded calls and pushes a fresh login controller above a plain welcome controller.
 * Helpers read back alerts, the loader overlay and pushed screens, and post the notifications a
 * server answer would produce.
 */
#include "account/QVResetPwdViewController.h"
#include "core/api/QVAPIMapper.h"
#include "core/signin/QVLoginViewController.h"
#include "core/ui/NotificationNames.h"
#include "core/ui/UtilityClass.h"
#include "library/QVReleasesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoaderOverlay.h"
#include "platform/ui/TextField.h"
#include "support/AppScreenFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A simulated device for setUpScreens: screen height in points and a system version string; the
// layout cases expect 7.x bars 60 high and 6.1 bars 44 high.
struct Version {
    int screenHeight;
    const char *systemVersion;
};

class LoginScreenTest : public ::testing::Test, public testsupport::AppScreenFixture {
protected:
    // Default device is a 568-high screen on 7.0; LoginLayoutTest overrides this to run other
    // versions.
    void SetUp() override { start({568, "7.0"}); }
    void TearDown() override { tearDownScreens(); }

    // The screens are built before the calls are cleared and the welcome controller is shown. The
    // login controller is then pushed without animation, and flush() runs pending work. The window
    // is made active last, so setFocus and hasFocus behave as in an active window.
    void start(const Version &version)
    {
        setUpScreens(version.screenHeight, QString::fromLatin1(version.systemVersion));
        // QVAPIMapper::calls() is reached statically, so it is cleared here to keep requests from
        // an earlier test out of the counts.
        QVAPIMapper::calls().clear();
        welcome = new platform::ViewController;
        showPageTree(welcome);
        screen = new QVLoginViewController;
        delegate->navigationControllerWelcome()->push(screen, false);
        flush();
        QApplication::setActiveWindow(window.get());
    }

    // Text is set exactly as given, with no trimming, so the validation cases can feed blanks and
    // newlines straight to the screen.
    void signIn(const QString &email, const QString &password)
    {
        screen->txt_email_address()->setText(email);
        screen->txt_password()->setText(password);
        QTest::mouseClick(screen->btn_sign_in(), Qt::LeftButton);
    }

    // Each alert recorded since the last reset becomes "title|message|buttons", with buttons
    // joined by commas. An expected alert is then one string, such as kEmailMissing followed by
    // "|OK".
    QStringList alertsShown() const
    {
        QStringList shown;
        for (const platform::AlertRecord &record : platform::AlertView::shownSinceReset())
            shown << record.title + QLatin1Char('|') + record.message + QLatin1Char('|') + record.buttons.join(QLatin1Char(','));
        return shown;
    }

    // False both when no overlay exists yet and when it exists but is hidden.
    static bool loaderShowing()
    {
        platform::LoaderOverlay *overlay = UtilityClass::activityIndicatorView();
        return overlay && overlay->isShowing();
    }

    // Posts a server answer whose user info holds only a STATUS entry, such as "SUCCESS" or
    // "FAILURE".
    static void answer(const QLatin1String &name, const char *status)
    {
        platform::NotificationCenter::defaultCenter().post(name, {}, {{QStringLiteral("STATUS"), QLatin1String(status)}});
    }

    // The keychain is filled before the notification is posted, because the follow-up requests are
    // expected to carry the token tok-9.
    void signedInByServer()
    {
        keychain->setString(QStringLiteral("LOGIN-STATUS"), QStringLiteral("TRUE"));
        keychain->setString(QStringLiteral("token"), QStringLiteral("tok-9"));
        platform::NotificationCenter::defaultCenter().post(qv::notification::LoginViewController);
    }

    // Counts releases controllers anywhere on the welcome stack, so a second push shows up as 2.
    int pushedReleasesScreens() const
    {
        int count = 0;
        for (platform::ViewController *c : delegate->navigationControllerWelcome()->viewControllers())
            count += qobject_cast<QVReleasesViewController *>(c) ? 1 : 0;
        return count;
    }

    // Guarded pointers read null instead of dangling if the screens are deleted during a test.
    QPointer<platform::ViewController> welcome;
    QPointer<QVLoginViewController> screen;
};

struct ValidationCase {
    const char *email;
    const char *password;
    // Holds "title|message" only; the button list is appended in the test.
    const char *alert; // "" when the form is valid
};

class LoginValidationTest : public LoginScreenTest, public ::testing::WithParamInterface<ValidationCase> {};

// Only one alert is expected per tap even when several fields are bad. For example, " e-mail
// address " with an empty password yields the email alert alone. A valid form shows no alert,
// records exactly one call and shows the loader.
TEST_P(LoginValidationTest, FirstFailingTestIsTheOneAlerted)
{
    const ValidationCase &c = GetParam();
    signIn(QString::fromUtf8(c.email), QString::fromUtf8(c.password));
    const QString alert = QString::fromUtf8(c.alert);
    if (alert.isEmpty()) {
        EXPECT_TRUE(alertsShown().isEmpty());
        ASSERT_EQ(QVAPIMapper::calls().size(), 1);
        EXPECT_TRUE(loaderShowing());
    } else {
        EXPECT_EQ(alertsShown(), QStringList{alert + QStringLiteral("|OK")});
        EXPECT_TRUE(QVAPIMapper::calls().isEmpty()) << "an invalid form sends nothing";
        EXPECT_FALSE(loaderShowing());
    }
}

const char *const kEmailMissing = "Email Missing|Please enter an email address";
const char *const kInvalidEmail =
    "Invalid Email|The format of the email used does not appear to be a valid email address,please try again.";
const char *const kPasswordMissing = "Password Missing|Please enter a password";

// These cases treat blank-only input and the text "e-mail address" (also with surrounding blanks)
// as a missing address. They reject an inner blank and the suffixes ".c" and ".abcdefg", while
// ".museum" and "+", "%", "-" and "." in the address pass. A mixed-case address with surrounding
// blanks and newline is accepted, a one-character password is accepted, and a blank-only password
// counts as missing.
INSTANTIATE_TEST_SUITE_P(
    Form, LoginValidationTest,
    ::testing::Values(ValidationCase{"", "secret", kEmailMissing}, ValidationCase{" \n\t", "secret", kEmailMissing},
                      ValidationCase{"e-mail address", "secret", kEmailMissing},
                      ValidationCase{" e-mail address ", "", kEmailMissing},
                      ValidationCase{"member", "secret", kInvalidEmail},
                      ValidationCase{"member@example", "secret", kInvalidEmail},
                      ValidationCase{"member@example.c", "secret", kInvalidEmail},
                      ValidationCase{"member@example.abcdefg", "secret", kInvalidEmail},
                      ValidationCase{"mem ber@example.com", "secret", kInvalidEmail},
                      ValidationCase{"member@example.com", "", kPasswordMissing},
                      ValidationCase{"member@example.com", "  \n", kPasswordMissing},
                      ValidationCase{"first.last+tag%1@sub-domain.example.museum", "secret", ""},
                      ValidationCase{"  Member@Example.COM \n", "s", ""}));

TEST_F(LoginScreenTest, AddressIsSentLowerCasedWithItsBlanksAndThePasswordAsTyped)
{
    signIn(QStringLiteral("  Member@Example.COM "), QStringLiteral(" Pass Word "));
    EXPECT_EQ(QVAPIMapper::calls(), QStringList{QStringLiteral("login   member@example.com  test-device 1:ABC")});
}

// Even an empty form's tap moves the form from the editing y of 50 to 100, drops focus and raises
// one alert. The colour checked is the one the button keeps afterwards.
TEST_F(LoginScreenTest, SignInTapMovesTheFormAndEndsEditingEvenWhenInvalid)
{
    screen->txt_email_address()->setFocus();
    ASSERT_TRUE(screen->txt_email_address()->hasFocus());
    EXPECT_EQ(screen->vwAnimatingView()->y(), 50);

    QTest::mouseClick(screen->btn_sign_in(), Qt::LeftButton);
    EXPECT_EQ(screen->vwAnimatingView()->geometry(), QRect(0, 100, 320, 230));
    EXPECT_FALSE(screen->txt_email_address()->hasFocus()) << "the keyboard goes down";
    EXPECT_EQ(alertsShown().size(), 1);
    EXPECT_EQ(screen->btn_sign_in()->backgroundColor(), QColor(212, 99, 58));
}

// The press lands at (10,10), the drag goes to (10,200) below the button, and the release happens
// there. The button keeps an alpha near 0.7, and no request or alert follows.
TEST_F(LoginScreenTest, TouchReleasedOutsideSignInLeavesThePressedLookAndSignsNobodyIn)
{
    screen->txt_email_address()->setText(QStringLiteral("member@example.com"));
    screen->txt_password()->setText(QStringLiteral("secret"));
    platform::Button *button = screen->btn_sign_in();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 200), button->mapToGlobal(QPointF(10, 200)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 200));
    EXPECT_NEAR(button->backgroundColor().alphaF(), 0.7, 0.01) << "nothing resets the pressed look";
    EXPECT_TRUE(QVAPIMapper::calls().isEmpty());
    EXPECT_TRUE(alertsShown().isEmpty());
}

// Return takes the form from the editing y of 50 back to the resting y of 120.
TEST_F(LoginScreenTest, ReturnMovesTheFormBackAndResignsTheField)
{
    screen->txt_password()->setFocus();
    EXPECT_EQ(screen->vwAnimatingView()->y(), 50);
    QTest::keyClick(screen->txt_password(), Qt::Key_Return);
    EXPECT_EQ(screen->vwAnimatingView()->y(), 120);
    EXPECT_FALSE(screen->txt_password()->hasFocus());
}

// The email clear button shows only while the email field is focused and non-empty. A focused
// empty password field hides both buttons.
TEST_F(LoginScreenTest, ClearButtonsFollowTheFieldBeingEdited)
{
    screen->txt_email_address()->setText(QStringLiteral("member@example.com"));
    screen->txt_email_address()->setFocus();
    EXPECT_TRUE(screen->btn_clear_email()->isVisibleTo(screen->view()));
    EXPECT_FALSE(screen->btn_clear_password()->isVisibleTo(screen->view()));

    screen->txt_password()->setFocus(); // an empty password field
    EXPECT_FALSE(screen->btn_clear_email()->isVisibleTo(screen->view()));
    EXPECT_FALSE(screen->btn_clear_password()->isVisibleTo(screen->view()));

    // Focus moves away and back after the text is set, so visibility is checked on a fresh focus
    // with text present.
    screen->txt_password()->setText(QStringLiteral("secret"));
    screen->txt_email_address()->setFocus();
    screen->txt_password()->setFocus();
    ASSERT_TRUE(screen->btn_clear_password()->isVisibleTo(screen->view()));
    QTest::mouseClick(screen->btn_clear_password(), Qt::LeftButton);
    EXPECT_TRUE(screen->txt_password()->text().isEmpty());
    EXPECT_EQ(screen->txt_email_address()->text(), QStringLiteral("member@example.com"));
    EXPECT_TRUE(screen->btn_clear_password()->isVisibleTo(screen->view())) << "the button stays";

    // The email button is shown by hand because it is hidden while the password field holds focus.
    screen->btn_clear_email()->show();
    QTest::mouseClick(screen->btn_clear_email(), Qt::LeftButton);
    EXPECT_TRUE(screen->txt_email_address()->text().isEmpty());
}

// The login reply triggers LOGIN_SUCCESS and three requests carrying the token. Each answer hides
// the loader. The push happens on the third SUCCESS whichever notification carries it (here one
// release and two grips answers), with programme id 4. respondsCount is then back at 0, and later
// release answers never push again.
TEST_F(LoginScreenTest, ThreeGoodAnswersPushTheReleasesOfProgrammeFourOnce)
{
    signedInByServer();
    EXPECT_EQ(analyticsNames(), QStringList{QStringLiteral("LOGIN_SUCCESS")});
    EXPECT_EQ(QVAPIMapper::calls(), (QStringList{"releases tok-9", "contents tok-9 grip", "contents tok-9 movement"}));
    EXPECT_TRUE(loaderShowing());

    answer(qv::notification::ReleaseDataReceived, "SUCCESS");
    EXPECT_FALSE(loaderShowing()) << "each answer hides the loader";
    answer(qv::notification::GripsDataReceived, "SUCCESS");
    EXPECT_EQ(pushedReleasesScreens(), 0);
    answer(qv::notification::GripsDataReceived, "SUCCESS");
    flush();

    auto *releases = qobject_cast<QVReleasesViewController *>(delegate->navigationControllerWelcome()->topViewController());
    ASSERT_NE(releases, nullptr);
    EXPECT_EQ(releases->intProgramId(), 4);
    EXPECT_EQ(static_cast<platform::ViewController *>(delegate->viewControllerReleases()), releases);
    EXPECT_NE(delegate->obj_QVMenuController(), nullptr) << "the programme menu slides up";
    EXPECT_EQ(screen->respondsCount(), 0);
    EXPECT_FALSE(loaderShowing());

    for (int i = 0; i < 3; ++i)
        answer(qv::notification::ReleaseDataReceived, "SUCCESS");
    flush();
    EXPECT_EQ(pushedReleasesScreens(), 1) << "later refreshes never push another";
}

// Trace: a release SUCCESS and a grips SUCCESS make 2, and the FAILURE adds nothing, so the count
// stays at 2 with no push. The next sign-in's first SUCCESS makes 3 and pushes.
TEST_F(LoginScreenTest, FailedAnswerKeepsTheCountForTheNextSignIn)
{
    signedInByServer();
    answer(qv::notification::ReleaseDataReceived, "SUCCESS");
    answer(qv::notification::GripsDataReceived, "SUCCESS");
    answer(qv::notification::GripsDataReceived, "FAILURE");
    flush();
    EXPECT_FALSE(loaderShowing()) << "no loader is left; the form stays usable";
    EXPECT_EQ(pushedReleasesScreens(), 0);
    EXPECT_EQ(screen->respondsCount(), 2);

    signedInByServer();
    answer(qv::notification::ReleaseDataReceived, "SUCCESS");
    flush();
    EXPECT_EQ(pushedReleasesScreens(), 1) << "the first good answer of the second sign-in is the third";
}

// With LOGIN-STATUS FALSE, the loader is hidden and LOGIN_FAILED is logged, but no follow-up
// request or alert is made.
TEST_F(LoginScreenTest, AnswerWithoutResultOnlyHidesTheLoader)
{
    signIn(QStringLiteral("member@example.com"), QStringLiteral("secret"));
    ASSERT_TRUE(loaderShowing());
    keychain->setString(QStringLiteral("LOGIN-STATUS"), QStringLiteral("FALSE"));
    platform::NotificationCenter::defaultCenter().post(qv::notification::LoginViewController);
    EXPECT_FALSE(loaderShowing());
    EXPECT_EQ(analyticsNames(), QStringList{QStringLiteral("LOGIN_FAILED")});
    EXPECT_EQ(QVAPIMapper::calls().size(), 1) << "only the sign-in itself";
    EXPECT_TRUE(alertsShown().isEmpty());
}

// Forgot password pushes the reset screen and reveals the navigation bar. After that screen is
// popped, back pops the login screen to the welcome controller.
TEST_F(LoginScreenTest, BackPopsAndForgotPasswordHandsOverToTheReset)
{
    EXPECT_TRUE(delegate->navigationControllerWelcome()->isNavigationBarHidden());
    QTest::mouseClick(screen->btn_forgot_password(), Qt::LeftButton);
    flush();
    EXPECT_NE(qobject_cast<QVResetPwdViewController *>(delegate->navigationControllerWelcome()->topViewController()), nullptr);
    EXPECT_FALSE(delegate->navigationControllerWelcome()->isNavigationBarHidden());

    delegate->navigationControllerWelcome()->pop(false);
    flush();
    QTest::mouseClick(screen->btn_back(), Qt::LeftButton);
    flush();
    EXPECT_EQ(delegate->navigationControllerWelcome()->topViewController(), welcome.data());
}

// bar is the frame of the back button's parent. editingY is the form's y while a field is focused,
// and returnY is its y after Return.
struct LayoutCase {
    Version version;
    QRect bar;
    QRect back;
    QPoint title;
    int editingY;
    int returnY;
};

class LoginLayoutTest : public LoginScreenTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // Runs start() with the case's device instead of the default 568/7.0.
    void SetUp() override { start(GetParam().version); }
};

// Only the bar, back button, title position and the two form positions vary by version; every
// other frame is shared. The screenshot is saved beside the executable under a name such as
// signin-480-6.1.png.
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
    EXPECT_EQ(screen->btn_sign_in()->geometry(), QRect(10, 110, 300, 40));
    EXPECT_EQ(screen->btn_forgot_password()->geometry(), QRect(10, 155, 300, 30));
    EXPECT_EQ(screen->btn_clear_email()->parentWidget()->geometry(), QRect(285, 10, 25, 40));
    EXPECT_EQ(screen->btn_clear_email()->geometry(), QRect(0, 10, 20, 20));

    screen->txt_email_address()->setFocus();
    EXPECT_EQ(screen->vwAnimatingView()->y(), c.editingY);
    QTest::keyClick(screen->txt_email_address(), Qt::Key_Return);
    EXPECT_EQ(screen->vwAnimatingView()->y(), c.returnY);

    const QString name = QStringLiteral("signin-%1-%2.png").arg(c.version.screenHeight).arg(QLatin1String(c.version.systemVersion));
    EXPECT_TRUE(window->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
}

// 7.0 and 7.1 give the same frames at both heights. 6.1 drops the bar to 44, the back button to y
// 0 and the title to y 8, and moves the form positions from 50/120 to 40/100.
INSTANTIATE_TEST_SUITE_P(
    Versions, LoginLayoutTest,
    ::testing::Values(LayoutCase{{568, "7.0"}, QRect(0, 0, 320, 60), QRect(0, 20, 40, 40), QPoint(130, 26), 50, 120},
                      LayoutCase{{480, "7.1"}, QRect(0, 0, 320, 60), QRect(0, 20, 40, 40), QPoint(130, 26), 50, 120},
                      LayoutCase{{480, "6.1"}, QRect(0, 0, 320, 44), QRect(0, 0, 40, 40), QPoint(130, 8), 40, 100}));

} // namespace
