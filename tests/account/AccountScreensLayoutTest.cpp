// The account screens at both screen heights and both system-version layouts: their frames, and
// pictures of each under /tmp/account-shots/ to compare with the design.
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

#include <QDir>
#include <QLabel>

using namespace accounttest;

namespace {

struct Shape {
    int height;
    const char *version;
};

class AccountScreensLayoutTest : public AccountScreenFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        start(GetParam().height, QString::fromLatin1(GetParam().version));
        QDir().mkpath(kShots);
    }

    // Shows `screen` alone on the page tree and saves the window.
    void shoot(platform::ViewController *screen, const QString &name)
    {
        tree()->push(screen, false);
        flush();
        const QString file = QStringLiteral("%1/%2-%3-%4.png").arg(kShots, name).arg(GetParam().height).arg(
            QString::fromLatin1(GetParam().version));
        EXPECT_TRUE(delegate->window()->grab().save(file)) << qPrintable(file);
    }

    bool modern() const { return QString::fromLatin1(GetParam().version) == QLatin1String("7.0"); }
    QRect header() const { return modern() ? QRect(0, 0, 320, 60) : QRect(0, 0, 320, 44); }
    QPoint back() const { return modern() ? QPoint(0, 20) : QPoint(0, 0); }

    static QLabel *labelWithText(platform::ViewController *screen, const QString &text)
    {
        for (QLabel *label : screen->view()->findChildren<QLabel *>())
            if (label->text() == text)
                return label;
        return nullptr;
    }

    const QString kShots = QStringLiteral("/tmp/account-shots");
};

} // namespace

TEST_P(AccountScreensLayoutTest, FramesAndPictures)
{
    // The welcome screen's register link opens the form.
    auto *welcome = top<QVWelcomeViewController>();
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->registerButton()->geometry(), QRect(85, 411, 150, 24));
    EXPECT_TRUE(welcome->registerButton()->isVisibleTo(welcome->view()));
    EXPECT_TRUE(delegate->window()->grab().save(QStringLiteral("%1/welcome-%2-%3.png")
                                                    .arg(kShots)
                                                    .arg(GetParam().height)
                                                    .arg(QString::fromLatin1(GetParam().version))));

    // The sign-up form, with a country row (the locale names none) and without.
    auto *form = new QVRegisterViewController;
    form->registerViewSetUp();
    form->fullNameText()->setText("Pat Doe");
    EXPECT_EQ(form->backButton()->parentWidget()->geometry(), header());
    EXPECT_EQ(form->backButton()->geometry().topLeft(), back());
    EXPECT_EQ(labelWithText(form, "Get Certified")->geometry().topLeft(), modern() ? QPoint(110, 26) : QPoint(110, 8));
    EXPECT_EQ(form->previewFilmButton()->geometry(), QRect(110, 60, 98, 25));
    EXPECT_EQ(form->placeTextFieldView()->geometry(), QRect(0, 160, 320, 250));
    EXPECT_EQ(form->fullNameText()->geometry(), QRect(50, 3, 240, 42));
    EXPECT_EQ(form->emailText()->geometry(), QRect(50, 50, 240, 40));
    EXPECT_EQ(form->countryText()->geometry(), QRect(50, 95, 240, 40));
    EXPECT_EQ(form->phoneText()->geometry(), QRect(50, 140, 240, 40));
    EXPECT_EQ(form->btn_phoneClr()->parentWidget()->geometry(), QRect(285, 140, 25, 40));
    EXPECT_EQ(form->contactButton()->geometry(), QRect(10, 200, 300, 40));
    EXPECT_EQ(form->contactButton()->title(), "Contact me about certification");
    EXPECT_EQ(form->view()->children().last(), form->keyBoardToolBar());
    shoot(form, "signup");

    QLocale::setDefault(QLocale(QLocale::English, QLocale::NewZealand));
    auto *noCountry = new QVRegisterViewController;
    noCountry->registerViewSetUp();
    shoot(noCountry, "signup-locale-country");

    auto *thanks = new QVRegisterSuccessViewController;
    thanks->registerSuccessSetUp();
    EXPECT_EQ(labelWithText(thanks, "Your Awesome")->geometry().topLeft(), modern() ? QPoint(100, 26) : QPoint(100, 8));
    EXPECT_EQ(labelWithText(thanks, "A team member will be in contact with you within a few days.")->geometry(),
              QRect(20, 200, 270, 100));
    EXPECT_EQ(thanks->closeButton()->geometry(), QRect(10, 380, 300, 40));
    shoot(thanks, "signup-confirmation");

    auto *reset = new QVResetPwdViewController;
    reset->resetPwdViewSetUp();
    EXPECT_EQ(reset->backButton()->parentWidget()->geometry(), header());
    EXPECT_EQ(labelWithText(reset, "Forgot your password?")->geometry().topLeft(),
              modern() ? QPoint(80, 26) : QPoint(80, 9));
    EXPECT_EQ(reset->emailTextField()->geometry(), QRect(50, 70, 235, 40));
    EXPECT_EQ(reset->sendButton()->geometry(), QRect(10, 135, 300, 40));
    EXPECT_EQ(reset->btn_clear()->parentWidget()->geometry(), QRect(285, 70, 25, 40));
    shoot(reset, "reset");

    auto *resetDone = new QVResetPwdSuccessViewController;
    resetDone->resetPwdSuccessSetUp();
    EXPECT_EQ(labelWithText(resetDone, "Why Email?")->geometry(), QRect(90, 200, 130, 50));
    EXPECT_EQ(resetDone->signInButton()->geometry(), QRect(10, 380, 300, 40));
    shoot(resetDone, "reset-confirmation");

    keychain->setString(QStringLiteral("fname"), QStringLiteral("Jordan"));
    keychain->setString(QStringLiteral("email"), QStringLiteral("jordan@quorvane.test"));
    auto *settings = new QVSettingsViewController;
    EXPECT_EQ(settings->menuButton()->parentWidget()->geometry(), header());
    EXPECT_EQ(settings->menuButton()->geometry().topLeft(), back());
    EXPECT_EQ(settings->titleLabel()->geometry().topLeft(), modern() ? QPoint(130, 26) : QPoint(130, 7));
    EXPECT_EQ(settings->firstNameLabel()->geometry(), QRect(0, 170, 320, 40));
    EXPECT_EQ(settings->emailLabel()->geometry(), QRect(0, 200, 320, 40));
    EXPECT_EQ(settings->signOutButton()->geometry(), QRect(10, 370, 300, 40));
    EXPECT_EQ(settings->footerLabel()->geometry(), QRect(0, 410, 320, 80));
    shoot(settings, "settings");
}

INSTANTIATE_TEST_SUITE_P(Shapes, AccountScreensLayoutTest,
                         ::testing::Values(Shape{480, "7.0"}, Shape{568, "7.0"}, Shape{480, "6.1"}),
                         [](const ::testing::TestParamInfo<Shape> &info) {
                             return QStringLiteral("h%1_v%2").arg(info.param.height).arg(
                                 QString::fromLatin1(info.param.version).remove('.')).toStdString();
                         });
