// The account screens at both screen heights and both system-version layouts: their frames, their
// texts, and the colours the window shows of their backgrounds, fields and buttons.
#include "account/AccountScreenFixture.h"

#include "account/QVRegisterSuccessViewController.h"
#include "account/QVRegisterViewController.h"
#include "account/QVResetPwdSuccessViewController.h"
#include "account/QVResetPwdViewController.h"
#include "account/QVSettingsViewController.h"
#include "app/QVWelcomeViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Pictures.h"

#include <QLabel>

using namespace accounttest;

namespace {

// One device shape a suite instance runs under: the screen height in points and the system version
// string passed to start(). Only the version "7.0" selects the taller header layout.
struct Shape {
    int height;
    const char *version;
};

// Gives each instance its test name via PrintToStringParamName: the height, then the version with
// its dots removed. For example, Shape{480, "6.1"} prints h480_v61, so all three instances get
// distinct names.
void PrintTo(const Shape &shape, std::ostream *out)
{
    *out << QStringLiteral("h%1_v%2").arg(shape.height).arg(QString::fromLatin1(shape.version).remove('.')).toStdString();
}

class AccountScreensLayoutTest : public AccountScreenFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // Every instance launches signed out on its own shape before the test body, so the welcome
    // screen is already on top when the test begins.
    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        // Screens built after this lay out for this height and version, which is why every
        // geometry check can follow.
        start(GetParam().height, QString::fromLatin1(GetParam().version));
    }

    // Shows `screen` alone on the page tree and answers the window's picture.
    QImage show(platform::ViewController *screen)
    {
        // Pushing without animation and then flushing posted events lets the screen reach its
        // final frames before the window is grabbed.
        tree()->push(screen, false);
        flush();
        // The picture is of the whole window, so shows() maps each widget-local point into it
        // through shownAt.
        return delegate->window()->grab().toImage();
    }

    // The test expects "7.0" to give the taller header layout and "6.1" the other.
    bool modern() const { return QString::fromLatin1(GetParam().version) == QLatin1String("7.0"); }
    // On 7.0 the header is 60 points tall and the back button sits 20 points down; on 6.1 they are
    // 44 and 0. The title rows follow the same split, for example y 26 versus 8.
    QRect header() const { return modern() ? QRect(0, 0, 320, 60) : QRect(0, 0, 320, 44); }
    QPoint back() const { return modern() ? QPoint(0, 20) : QPoint(0, 0); }

    // The frame of the label of `screen` that shows `text`, or none.
    static QRect shownText(platform::ViewController *screen, const QString &text)
    {
        // Only labels visible to the screen's view are matched, so a hidden label with the same
        // text yields no frame. The first match wins.
        for (QLabel *label : screen->view()->findChildren<QLabel *>())
            if (label->text() == text && label->isVisibleTo(screen->view()))
                return label->geometry();
        // An empty QRect has topLeft() (0, 0), so a missing label fails the position checks below,
        // none of which expects the origin.
        return {};
    }

    // The colour `picture` shows at `at` of `view`, near `expected`.
    static ::testing::AssertionResult shows(const QImage &picture, const QWidget *view, QPoint at, const QColor &expected)
    {
        // A tolerance of 1 is passed to coloursNear, so the check allows only a near match rather
        // than an exact one.
        return testsupport::coloursNear(testsupport::shownAt(picture, view, at), expected, 1);
    }

    // The expected fill of the forms' backgrounds; orange is the expected fill of their main
    // buttons.
    const QColor dark{34, 34, 34};
    const QColor orange{212, 99, 58};
};

} // namespace

TEST_P(AccountScreensLayoutTest, FramesTextsAndColours)
{
    // The welcome screen's register link opens the form.
    auto *welcome = top<QVWelcomeViewController>();
    // ASSERT rather than EXPECT, because the next lines dereference welcome.
    ASSERT_TRUE(welcome);
    // A single expected frame, so the register link must sit at y 411 at both screen heights.
    EXPECT_EQ(welcome->registerButton()->geometry(), QRect(85, 411, 150, 24));
    EXPECT_TRUE(welcome->registerButton()->isVisibleTo(welcome->view()));

    // The sign-up form, with a country row (the locale names none).
    auto *form = new QVRegisterViewController;
    // The form is set up directly, and its geometry is checked before show() pushes it.
    form->registerViewSetUp();
    form->fullNameText()->setText("Pat Doe");
    EXPECT_EQ(form->backButton()->parentWidget()->geometry(), header());
    EXPECT_EQ(form->backButton()->geometry().topLeft(), back());
    EXPECT_EQ(shownText(form, "Get Certified").topLeft(), modern() ? QPoint(110, 26) : QPoint(110, 8));
    EXPECT_EQ(form->previewFilmButton()->geometry(), QRect(110, 60, 98, 25));
    EXPECT_EQ(shownText(form, "Quorvane Member Zone is a product only available to certified Quorvane members."),
              QRect(15, 75, 290, 100));
    // The fields' frames are relative to this container at y 160. They step down by 45 after the
    // first: 3, 50, 95, 140.
    EXPECT_EQ(form->placeTextFieldView()->geometry(), QRect(0, 160, 320, 250));
    EXPECT_EQ(form->fullNameText()->geometry(), QRect(50, 3, 240, 42));
    EXPECT_EQ(form->emailText()->geometry(), QRect(50, 50, 240, 40));
    // The country row is expected because the fixture's C locale names no country.
    EXPECT_EQ(form->countryText()->geometry(), QRect(50, 95, 240, 40));
    EXPECT_EQ(form->phoneText()->geometry(), QRect(50, 140, 240, 40));
    EXPECT_EQ(QStringList({form->fullNameText()->placeholderText(), form->emailText()->placeholderText(),
                           form->countryText()->placeholderText(), form->phoneText()->placeholderText()}),
              QStringList({"Full Name", "Email", "Country", "Phone [including country code]"}));
    // The clear button's holder shares the phone row's y 140 and ends at x 310 (285 + 25).
    EXPECT_EQ(form->btn_phoneClr()->parentWidget()->geometry(), QRect(285, 140, 25, 40));
    EXPECT_EQ(form->contactButton()->geometry(), QRect(10, 200, 300, 40));
    EXPECT_EQ(form->contactButton()->title(), "Contact me about certification");
    // The keyboard toolbar must be the view's last child, which puts it above its siblings.
    EXPECT_EQ(form->view()->children().last(), form->keyBoardToolBar());
    QImage picture = show(form);
    // Points are in each widget's own coordinates. Point (5, 150) lies above the fields'
    // container, which starts at y 160. Point (5, 240) in the container falls left of the contact
    // button, which spans x 10 to 310.
    EXPECT_TRUE(shows(picture, form->view(), QPoint(5, 150), dark)) << "background";
    EXPECT_TRUE(shows(picture, form->placeTextFieldView(), QPoint(5, 240), dark)) << "fields' container";
    // Point (235, 20) lies inside the 240-wide phone field, near its right end.
    EXPECT_TRUE(shows(picture, form->phoneText(), QPoint(235, 20), Qt::white)) << "field";
    // Point (8, 20) lies just inside the button's left edge, at half its height of 40.
    EXPECT_TRUE(shows(picture, form->contactButton(), QPoint(8, 20), orange)) << "contact button";

    auto *thanks = new QVRegisterSuccessViewController;
    thanks->registerSuccessSetUp();
    EXPECT_EQ(shownText(thanks, "Your Awesome").topLeft(), modern() ? QPoint(100, 26) : QPoint(100, 8));
    EXPECT_EQ(shownText(thanks, "Thank you for your interest you are a step closer to joining the growing Quorvane "
                                "community."),
              QRect(25, 120, 260, 100));
    EXPECT_EQ(shownText(thanks, "A team member will be in contact with you within a few days."),
              QRect(20, 200, 270, 100));
    EXPECT_EQ(thanks->closeButton()->geometry(), QRect(10, 380, 300, 40));
    EXPECT_EQ(thanks->closeButton()->title(), "Close");
    picture = show(thanks);
    EXPECT_TRUE(shows(picture, thanks->view(), QPoint(5, 340), dark)) << "background";
    EXPECT_TRUE(shows(picture, thanks->closeButton(), QPoint(8, 20), orange)) << "close button";

    // The reset form is checked the same way. Its clear holder at (285, 70) lines up with the
    // email field's row.
    auto *reset = new QVResetPwdViewController;
    reset->resetPwdViewSetUp();
    EXPECT_EQ(reset->backButton()->parentWidget()->geometry(), header());
    EXPECT_EQ(shownText(reset, "Forgot your password?").topLeft(), modern() ? QPoint(80, 26) : QPoint(80, 9));
    EXPECT_EQ(reset->emailTextField()->geometry(), QRect(50, 70, 235, 40));
    EXPECT_EQ(reset->emailTextField()->placeholderText(), "Your Email");
    EXPECT_EQ(reset->sendButton()->geometry(), QRect(10, 135, 300, 40));
    EXPECT_EQ(reset->sendButton()->title(), "Send");
    EXPECT_EQ(reset->btn_clear()->parentWidget()->geometry(), QRect(285, 70, 25, 40));
    EXPECT_EQ(shownText(reset, "We will send you an email with instructions."), QRect(55, 170, 200, 100));
    picture = show(reset);
    EXPECT_TRUE(shows(picture, reset->view(), QPoint(5, 300), dark)) << "background";
    EXPECT_TRUE(shows(picture, reset->emailTextField(), QPoint(230, 20), Qt::white)) << "field";
    // The clear button's holder is expected to show white, like the field beside it.
    EXPECT_TRUE(shows(picture, reset->btn_clear()->parentWidget(), QPoint(20, 3), Qt::white)) << "clear holder";
    EXPECT_TRUE(shows(picture, reset->sendButton(), QPoint(8, 20), orange)) << "send button";

    auto *resetDone = new QVResetPwdSuccessViewController;
    resetDone->resetPwdSuccessSetUp();
    EXPECT_EQ(shownText(resetDone, "Almost there").topLeft(), modern() ? QPoint(100, 26) : QPoint(100, 8));
    EXPECT_EQ(shownText(resetDone, "Please check your email account for instructions to reset your password."),
              QRect(50, 90, 200, 100));
    EXPECT_EQ(shownText(resetDone, "Why Email?"), QRect(90, 200, 130, 50));
    EXPECT_EQ(shownText(resetDone, "This helps us keep your account secure."), QRect(50, 230, 200, 60));
    EXPECT_EQ(resetDone->signInButton()->geometry(), QRect(10, 380, 300, 40));
    EXPECT_EQ(resetDone->signInButton()->title(), "Take me to Sign In");
    picture = show(resetDone);
    EXPECT_TRUE(shows(picture, resetDone->signInButton(), QPoint(8, 20), orange)) << "sign-in button";

    // The name and email are stored before the settings screen is built, so anything it reads from
    // the keychain when constructed finds them.
    keychain->setString(QStringLiteral("fname"), QStringLiteral("Jordan"));
    keychain->setString(QStringLiteral("email"), QStringLiteral("jordan@quorvane.test"));
    // No set-up call follows, so its frames are checked straight after construction.
    auto *settings = new QVSettingsViewController;
    EXPECT_EQ(settings->menuButton()->parentWidget()->geometry(), header());
    EXPECT_EQ(settings->menuButton()->geometry().topLeft(), back());
    EXPECT_EQ(settings->titleLabel()->geometry().topLeft(), modern() ? QPoint(130, 26) : QPoint(130, 7));
    EXPECT_EQ(settings->titleLabel()->text(), "Settings");
    EXPECT_EQ(settings->firstNameLabel()->geometry(), QRect(0, 170, 320, 40));
    EXPECT_EQ(settings->emailLabel()->geometry(), QRect(0, 200, 320, 40));
    EXPECT_EQ(settings->signOutButton()->geometry(), QRect(10, 370, 300, 40));
    EXPECT_EQ(settings->signOutButton()->title(), "Sign Out");
    EXPECT_EQ(settings->footerLabel()->geometry(), QRect(0, 410, 320, 80));
    picture = show(settings);
    // Unlike the dark forms, this background is expected to be white.
    EXPECT_TRUE(shows(picture, settings->view(), QPoint(5, 300), Qt::white)) << "background";
    // The header's dark grey at 0.8 over the white.
    EXPECT_TRUE(shows(picture, settings->view(), QPoint(300, 40), QColor(78, 78, 78))) << "header";
    EXPECT_TRUE(shows(picture, settings->signOutButton(), QPoint(8, 20), orange)) << "sign-out button";
}

// Three shapes are run: both heights on 7.0, and only the short one on 6.1.
INSTANTIATE_TEST_SUITE_P(Shapes, AccountScreensLayoutTest,
                         ::testing::Values(Shape{480, "7.0"}, Shape{568, "7.0"}, Shape{480, "6.1"}),
                         ::testing::PrintToStringParamName());
