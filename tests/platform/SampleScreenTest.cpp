/*
 * Builds a sample screen the way the application's screens are built, puts it in a navigation
 * controller with the bar hidden, and checks by a tap and by screenshots that the button under a
 * label still takes touches and that a loader overlay and an alert paint over the screen. Colours
 * are read from the screenshots at fixed points and compared by colour distance or gray level.
 * Moving the widgets or changing the pictures changes what these points sample, so the points have
 * to move with them.
 */
#include "support/UiTestSupport.h"
#include "support/Screenshots.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoaderOverlay.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

#include <QSignalSpy>

namespace {

// A screen built the way the application's screens are: a background picture, a label lying
// over part of a button, a form of text fields.
class SampleScreen : public platform::ViewController {
public:
    platform::Button *button = nullptr;
    platform::TextField *email = nullptr;

protected:
    // Widgets are made as children of a 320 by 568 root in drawing order; the label, made after
    // the button, lies over it where both meet, from x 25 to 290 and y 325 to 357.
    void loadView() override
    {
        auto *root = new QWidget;
        root->resize(320, 568);
        new platform::ImageView(QRect(0, 0, 320, 568),
                                platform::ImageAssets::image("WelcomeScreen-new-568h.png"), root);
        new platform::ImageView(QRect(45, 130, 235, 67), platform::ImageAssets::image("Logo.png"), root);
        email = new platform::TextField(QRect(50, 220, 235, 40), root);
        email->setPlaceholderText("Email");
        email->setFont(platform::Fonts::light(15));
        email->setStyleSheet("background: white; color: black;");
        button = new platform::Button(QRect(15, 315, 290, 42), root);
        button->setBackgroundColor(QColor(212, 99, 58));
        button->setCornerRadius(5);
        button->setTitle("Sign In");
        button->setFont(platform::Fonts::light(18));
        auto *note = new platform::Label(QRect(25, 325, 265, 140),
                                         "Quorvane Members Hub is a product only available to certified "
                                         "Quorvane members. Please register if you would like access.",
                                         root);
        note->setTextColor(Qt::white);
        note->setNumberOfLines(3);
        note->setAlignment(Qt::AlignCenter);
        note->setFont(platform::Fonts::light(10));
        setView(root);
    }
};

class SampleScreenTest : public uitest::UiTest {};

TEST_F(SampleScreenTest, PaintsAndKeepsTouchesOnTheButtonUnderTheLabel)
{
    platform::Fonts::registerAll();
    auto *screen = new SampleScreen;
    auto *navigation = new platform::NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    // email and button are set only by loadView, so they are used only after the screen is in the
    // window.
    screen->email->setText("member@example.com");

    QSignalSpy clicked(screen->button, &platform::Button::clicked);
    // The point lies inside the button (y 315 to 357) and the label (y 325 to 465); one click
    // shows the touch reaches the button under the label.
    uitest::tapAt(window.get(), QPoint(160, 350)); // where the label lies over the button
    EXPECT_EQ(clicked.count(), 1);

    const QImage plain = testsupport::screenshot(window.get(), "sample-screen");
    // This point is on the button above the label's top edge at 325, so it samples the button's
    // own colour, allowed to differ by 3.
    EXPECT_THAT(testsupport::colourAt(plain, QPoint(30, 320)), testsupport::ColourNear(QColor(212, 99, 58), 3));

    // The loader's dark box lies over the form, the alert's light panel over the dark background.
    const QPoint field(105, 255);
    // field lies in the white email field spanning x 50 to 285 and y 220 to 260; background is
    // left of the field, over the background picture.
    const QPoint background(40, 220);
    EXPECT_GT(qGray(testsupport::colourAt(plain, field).rgb()), 230);
    EXPECT_LT(qGray(testsupport::colourAt(plain, background).rgb()), 80);
    // The overlay covers the screen's view and is its child; the screenshot right after show reads
    // its dark box at the field point.
    auto *loader = new platform::LoaderOverlay(screen->view(), screen->view());
    loader->setText("Loading..");
    loader->show(false);
    const QImage loading = testsupport::screenshot(window.get(), "sample-screen-loading");
    EXPECT_LT(qGray(testsupport::colourAt(loading, field).rgb()), 80);
    loader->hide(false);
    // The loader is hidden first, so the light reading at the background point comes from the
    // alert's panel alone.
    platform::AlertView::showMessage("Invalid Email",
                                     "The format of the email used does not appear to be a valid email "
                                     "address,please try again.");
    const QImage alerted = testsupport::screenshot(window.get(), "sample-screen-alert");
    EXPECT_GT(qGray(testsupport::colourAt(alerted, background).rgb()), 200);
}

} // namespace
