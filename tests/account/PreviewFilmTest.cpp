// The preview film from the sign-up form: refused off Wi-Fi, played on it (on the film double
// under virtual time, and once on the real pipeline against the sample server), its bars, its
// slider, its end, its errors and stalls, and its frames at both screen heights.
#include "account/AccountScreenFixture.h"

#include "account/QVRegistrationVideoPlayerViewController.h"
#include "core/services/SVConfigService.h"
#include "platform/media/AirPlayDetector.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/QtFilmPlayer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/FilmControls.h"
#include "platform/ui/LoaderOverlay.h"
#include "support/Drawn.h"
#include "support/FakeAudioRouteSource.h"
#include "support/FakeFilmPlayer.h"
#include "support/Pictures.h"
#include "support/RealFilmPlayerFactory.h"
#include "Catalogue.h"

#include <QImage>

using namespace accounttest;
using Screen = QVRegistrationVideoPlayerViewController;

namespace {

class PreviewFilmTest : public AccountScreenFixture {
protected:
    void SetUp() override
    {
        AccountScreenFixture::SetUp();
        routes = testsupport::FakeAudioRouteSource::installNew();
        if (realFilm())
            virtualTime = false; // the real pipeline runs on real time
        else
            films = testsupport::FakeFilmPlayerFactory::installNew();
    }

    void TearDown() override
    {
        // The film screen goes first: its timers run on the fixture's clock.
        if (Screen *screen = filmScreen())
            delete screen;
        testsupport::flushDeletes();
        platform::FilmPlayerFactory::install(nullptr);
        AccountScreenFixture::TearDown();
        platform::AudioRouteSource::install(nullptr);
    }

    virtual bool realFilm() const { return false; }

    // The presented film screen, drawn, so that its film has been made (a screen shows at once
    // and makes its player once it has been drawn).
    Screen *filmScreen() const
    {
        const auto presented = [this]() -> Screen * {
            platform::ViewController *root = delegate ? delegate->window()->rootViewController() : nullptr;
            return root ? qobject_cast<Screen *>(root->presentedViewController()) : nullptr;
        };
        if (Screen *screen = presented(); screen && !screen->moviePlayer())
            testsupport::waitUntilDrawn(screen->view());
        return presented();
    }

    // Starts on a screen of `height` points and presses the form's learn-more button.
    Screen *openPreview(int height = 568)
    {
        start(height);
        QVRegisterViewController *form = openRegisterForm();
        EXPECT_TRUE(form);
        if (!form)
            return nullptr;
        QTest::mouseClick(form->previewFilmButton(), Qt::LeftButton);
        return filmScreen();
    }

    // The screen's film as the double, waiting for the screen to be drawn when it has none yet.
    testsupport::FakeFilmPlayer *film(Screen *screen) const
    {
        if (screen && !screen->moviePlayer())
            testsupport::waitUntilDrawn(screen->view());
        return screen ? qobject_cast<testsupport::FakeFilmPlayer *>(screen->moviePlayer()) : nullptr;
    }

    void advance(int ms) { time->advance(ms); }

    // Every loader overlay on the window that shows.
    int loadersShowing() const
    {
        int count = 0;
        for (platform::LoaderOverlay *overlay : delegate->window()->findChildren<platform::LoaderOverlay *>())
            count += overlay->isShowing() ? 1 : 0;
        return count;
    }

    // The screen closed once, let its player go and left no loader.
    void expectClosedCleanly(Screen *screen)
    {
        EXPECT_TRUE(screen->isClosed());
        EXPECT_EQ(screen->dismissCount(), 1);
        EXPECT_FALSE(screen->moviePlayer());
        EXPECT_EQ(loadersShowing(), 0);
        EXPECT_FALSE(screen->isMoviePlaying());
        EXPECT_EQ(screen->playBackTimeLabel()->text(), "00:00");
    }

    testsupport::FakeFilmPlayerFactory *films = nullptr;
    testsupport::FakeAudioRouteSource *routes = nullptr;
};

TEST_F(PreviewFilmTest, RefusedOffWiFi)
{
    start();
    QVRegisterViewController *form = openRegisterForm();
    ASSERT_TRUE(form);
    for (int status : {1, 0}) {
        platform::AlertView::resetRecord();
        network->change(status);
        flush();
        QTest::mouseClick(form->previewFilmButton(), Qt::LeftButton);
        EXPECT_EQ(alertsShown(), QStringList{"Sorry|Oops! No Internet|Ok"}) << status;
        EXPECT_FALSE(filmScreen()) << status;
        EXPECT_TRUE(films->requestedUrls().isEmpty()) << status;
    }
}

TEST_F(PreviewFilmTest, OnWiFiPlaysTheConfiguredFilmFromTheSampleServer)
{
    Screen *screen = openPreview();
    ASSERT_TRUE(screen);
    // The configured film lies under the configured API host: it follows the replaced one.
    EXPECT_EQ(films->requestedUrls(), QList<QUrl>{QUrl(api.url(sample::previewFilmPath()))});
    testsupport::FakeFilmPlayer *player = film(screen);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->calls().mid(0, 2), QStringList({"prepareToPlay", "play"}));
    EXPECT_TRUE(screen->isMoviePlaying());
    EXPECT_EQ(screen->playingMovieNameLabel()->text(), "Quorvane Group Training");

    // The loader lies turned on the window until the film can play.
    platform::LoaderOverlay *loader = UtilityClass::activityIndicatorView();
    ASSERT_TRUE(loader && loader->isShowing());
    EXPECT_EQ(loader->text(), "Please Wait...");
    EXPECT_TRUE(loader->isQuarterTurned());
    EXPECT_EQ(loader->parentWidget(), delegate->window());
    EXPECT_EQ(screen->playBackTimeLabel()->text(), "0:00") << "before the first tick";

    advance(0);
    EXPECT_EQ(loadersShowing(), 0);
    EXPECT_FLOAT_EQ(screen->seekBar()->maximumValue(), float(testsupport::FakeFilmPlayerFactory::kDefaultDuration));
    advance(1500);
    EXPECT_EQ(screen->playBackTimeLabel()->text(), "00:01");
    EXPECT_FLOAT_EQ(screen->seekBar()->value(), 1.5f);
    EXPECT_TRUE(alertsShown().isEmpty());
}

// Two taps on the learn-more button in one turn of the event loop: one screen, one film
// streamed, and no loader once it plays. A film screen whose presenting is refused shows no
// loader at all.
TEST_F(PreviewFilmTest, ADoubleTapOpensOneFilmAndARefusedScreenLeavesNoLoader)
{
    start();
    QVRegisterViewController *form = openRegisterForm();
    ASSERT_TRUE(form);
    form->previewFilmButton()->click();
    form->previewFilmButton()->click();
    Screen *screen = filmScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(testsupport::waitUntilDrawn(screen->view()));
    EXPECT_EQ(films->requestedUrls().size(), 1);
    flush();
    advance(0);
    EXPECT_EQ(loadersShowing(), 0);

    QPointer<Screen> refused(new Screen);
    refused->setUpMoviePlayer();
    delegate->window()->rootViewController()->presentViewController(refused, true);
    EXPECT_EQ(loadersShowing(), 0);
    flush();
    EXPECT_FALSE(refused);
    EXPECT_EQ(filmScreen(), screen);
    EXPECT_EQ(loadersShowing(), 0);
}

TEST_F(PreviewFilmTest, ATapTogglesTheBarsOnlyStrictlyBetweenThem)
{
    struct Tap {
        int x;
        bool toggles;
    };
    Screen *screen = openPreview();
    ASSERT_TRUE(screen);
    const QRect top = screen->topBar()->geometry();
    const QRect bottom = screen->bottomBar()->geometry();
    for (const Tap &tap : {Tap{50, false}, Tap{270, false}, Tap{51, true}, Tap{51, true}, Tap{269, true}}) {
        const bool hiddenBefore = screen->isMenusHidden();
        QTest::mouseClick(screen->overlay(), Qt::LeftButton, {}, QPoint(tap.x, 200));
        advance(platform::FilmBars::kDelayMs);
        const bool hidden = tap.toggles ? !hiddenBefore : hiddenBefore;
        EXPECT_EQ(screen->isMenusHidden(), hidden) << tap.x;
        EXPECT_EQ(screen->topBar()->geometry(), hidden ? top.translated(50, 0) : top) << tap.x;
        EXPECT_EQ(screen->bottomBar()->geometry(), hidden ? bottom.translated(-50, 0) : bottom) << tap.x;
    }
}

TEST_F(PreviewFilmTest, BarsHideTwoSecondsAfterBuildingUnlessATapHidThemFirst)
{
    Screen *screen = openPreview();
    ASSERT_TRUE(screen);
    const QRect topFrame = screen->topBar()->geometry();
    advance(Screen::kAutoHideMs - 1);
    EXPECT_FALSE(screen->isMenusHidden());
    advance(1 + platform::FilmBars::kDelayMs);
    EXPECT_TRUE(screen->isMenusHidden());
    EXPECT_EQ(screen->topBar()->geometry(), topFrame.translated(50, 0));

    // A second screen: a tap hides the bars first; the automatic hide leaves them; the next tap
    // brings them fully back.
    screen->popToBakView();
    flush();
    QVRegisterViewController *form = top<QVRegisterViewController>();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->previewFilmButton(), Qt::LeftButton);
    screen = filmScreen();
    ASSERT_TRUE(screen);
    advance(500);
    screen->autoHideTheMenuViews(QPoint(160, 200));
    advance(Screen::kAutoHideMs + platform::FilmBars::kDelayMs);
    EXPECT_TRUE(screen->isMenusHidden());
    EXPECT_EQ(screen->topBar()->geometry(), topFrame.translated(50, 0)) << "moved once";
    screen->autoHideTheMenuViews(QPoint(160, 200));
    advance(platform::FilmBars::kDelayMs);
    EXPECT_EQ(screen->topBar()->geometry(), topFrame);
}

TEST_F(PreviewFilmTest, TheSliderSeeksOnReleaseOnlyWhilePlaying)
{
    Screen *screen = openPreview();
    ASSERT_TRUE(screen);
    testsupport::FakeFilmPlayer *player = film(screen);
    advance(0);
    advance(3000);
    screen->playOrPauseMovie();
    EXPECT_EQ(screen->playPauseImageName(), "play-button.png");
    const double pausedAt = player->currentPlaybackTime();

    // Paused: the drag stops the timer, the release moves nothing.
    screen->seekBar()->setValue(15);
    screen->seekMoviePlayer();
    screen->stopSeekingMoviePlayer();
    advance(1000);
    EXPECT_FALSE(player->calls().join(',').contains("seek"));
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), pausedAt);
    EXPECT_FLOAT_EQ(screen->seekBar()->value(), 15.f) << "the dragged value stays";

    // Play resumes where it paused; the first tick brings the slider back to the film.
    screen->playOrPauseMovie();
    advance(Screen::kPlaybackTickMs);
    EXPECT_NEAR(screen->seekBar()->value(), pausedAt + 0.1, 0.01);

    // Playing: the release seeks.
    screen->seekBar()->setValue(15);
    screen->seekMoviePlayer();
    screen->stopSeekingMoviePlayer();
    EXPECT_EQ(player->calls().last(), "seek 15");
    EXPECT_EQ(screen->playPauseImageName(), "pause-button.png");
    advance(Screen::kPlaybackTickMs);
    EXPECT_EQ(screen->playBackTimeLabel()->text(), "00:15");
}

// The film's end closes the screen without an alert, once, also when the media layer tells the
// closing stop's end at once.
TEST_F(PreviewFilmTest, TheEndOfTheFilmClosesItOnce)
{
    for (bool finishesAtStop : {false, true}) {
        SCOPED_TRACE(finishesAtStop);
        films->setFinishesAtStop(finishesAtStop);
        Screen *screen = finishesAtStop ? (QTest::mouseClick(top<QVRegisterViewController>()->previewFilmButton(),
                                                             Qt::LeftButton),
                                           filmScreen())
                                        : openPreview();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(film(screen));
        QPointer<Screen> guard(screen);
        advance(0);
        advance(int(testsupport::FakeFilmPlayerFactory::kDefaultDuration * 1000) + 100);
        EXPECT_FALSE(filmScreen());
        expectClosedCleanly(screen);
        EXPECT_TRUE(alertsShown().isEmpty());
        flush();
        EXPECT_FALSE(guard) << "the dismissed screen goes";
    }
}

TEST_F(PreviewFilmTest, AnErrorTellsErrorAndClosesOnce)
{
    films->setFinishesAtStop(true);
    start();
    ASSERT_EQ(SVConfigService::shared().previewFilmUrl(), QUrl(api.url(sample::previewFilmPath())));
    films->failFor(SVConfigService::shared().previewFilmUrl(), QStringLiteral("Could not read the film."));
    QTest::mouseClick(openRegisterForm()->previewFilmButton(), Qt::LeftButton);
    Screen *screen = filmScreen();
    ASSERT_TRUE(screen);
    QPointer<testsupport::FakeFilmPlayer> player = film(screen);
    advance(0);
    expectClosedCleanly(screen);
    ASSERT_TRUE(testsupport::waitFor([&] { return !alertsShown().isEmpty(); }));
    EXPECT_EQ(alertsShown(), QStringList{"Error|Could not read the film.|OK"});
    // A late word from the film let go changes nothing.
    if (player) {
        player->finishWith(platform::FilmPlayer::FinishReason::Error, QStringLiteral("again"));
        player->setLoadState(platform::FilmPlayer::LoadStateStalled);
    }
    flush();
    EXPECT_EQ(alertsShown().size(), 1);
    EXPECT_FALSE(filmScreen());
    EXPECT_EQ(loadersShowing(), 0);
}

// A stall shows "Please Wait.." over the one of the opening (never two); a close then leaves
// no loader, also when the film stalls or fails while it closes.
TEST_F(PreviewFilmTest, AStallShowsTheLoaderAndACloseLeavesNone)
{
    Screen *screen = openPreview();
    ASSERT_TRUE(screen);
    QPointer<testsupport::FakeFilmPlayer> player = film(screen);
    player->setLoadState(platform::FilmPlayer::LoadStateStalled); // before it was ever playable
    EXPECT_EQ(loadersShowing(), 1);
    EXPECT_EQ(UtilityClass::activityIndicatorView()->text(), "Please Wait..");
    advance(0);
    player->setLoadState(platform::FilmPlayer::LoadStateStalled);
    EXPECT_EQ(loadersShowing(), 1);
    EXPECT_TRUE(UtilityClass::activityIndicatorView()->isQuarterTurned());

    films->setFinishesAtStop(true);
    player->setFinishesAtStop(true);
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    expectClosedCleanly(screen);
    if (player) {
        player->setLoadState(platform::FilmPlayer::LoadStateStalled);
        player->finishWith(platform::FilmPlayer::FinishReason::Error, QStringLiteral("late"));
    }
    flush();
    EXPECT_EQ(loadersShowing(), 0);
    EXPECT_FALSE(filmScreen());
    EXPECT_TRUE(alertsShown().isEmpty());
}

TEST_F(PreviewFilmTest, TheElapsedTimeText)
{
    struct Case {
        int seconds;
        const char *text;
    };
    for (const Case &c : {Case{0, "00:00"}, Case{59, "00:59"}, Case{61, "01:01"}, Case{5999, "99:59"},
                          Case{6000, "100:00"}, Case{6065, "101:05"}})
        EXPECT_EQ(Screen::playbackTimeText(c.seconds), c.text) << c.seconds;
}

// The frames of the layout table at both screen heights, without and with a wireless output.
struct LayoutCase {
    int height;
    bool route;
    QRect slider; // before the turn
    QRect time;
};

void PrintTo(const LayoutCase &c, std::ostream *out)
{
    *out << c.height << (c.route ? "WithRoute" : "");
}

class PreviewFilmLayoutTest : public PreviewFilmTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void TearDown() override
    {
        PreviewFilmTest::TearDown();
        platform::AirPlayDetector::defaultDetector()->startMonitoring(nullptr); // no route again
    }
};

TEST_P(PreviewFilmLayoutTest, Frames)
{
    using platform::filmcontrols::turned;
    const LayoutCase c = GetParam();
    if (c.route)
        routes->setOutputs({{"bluez_output.AA_BB.1", "Headphones (Bluetooth)"}});
    platform::AirPlayDetector::defaultDetector()->startMonitoring(nullptr);
    Screen *screen = openPreview(c.height);
    ASSERT_TRUE(screen);
    advance(0);
    EXPECT_EQ(screen->view()->geometry(), QRect(0, 0, 320, c.height));
    EXPECT_EQ(screen->moviePlayer()->view()->geometry(), QRect(0, 0, 320, c.height));
    EXPECT_EQ(screen->overlay()->geometry(), QRect(0, 0, 320, c.height));
    EXPECT_EQ(screen->bottomBar()->geometry(), QRect(0, 0, 45, c.height + 50));
    EXPECT_EQ(screen->topBar()->geometry(), QRect(275, 0, 45, c.height + 50));
    EXPECT_EQ(screen->seekBar()->geometry(), turned(c.slider));
    EXPECT_EQ(screen->playBackTimeLabel()->geometry(), c.time);
    EXPECT_EQ(screen->playAndPauseButton()->geometry(), turned(QRect(-5, 2, 55, 50)));
    EXPECT_EQ(screen->closeButton()->geometry(), QRect(3, -8, 40, 50));
    EXPECT_EQ(screen->playingMovieNameLabel()->geometry(), turned(QRect(-163, 215, 370, 35)));
    ASSERT_EQ(bool(screen->routeButtonView()), c.route);
    if (c.route) {
        QWidget *route = screen->routeButtonView();
        EXPECT_EQ(route->geometry().topLeft(), c.height == 568 ? QPoint(0, 490) : QPoint(0, 400));
        EXPECT_TRUE(route->isVisibleTo(screen->view()));
        EXPECT_TRUE(screen->bottomBar()->rect().contains(route->geometry())) << "within the bar";
    }
}

INSTANTIATE_TEST_SUITE_P(
    HeightsAndRoutes, PreviewFilmLayoutTest,
    ::testing::Values(LayoutCase{568, false, QRect(-198, 524 - 255, 440, 23), QRect(-9, 500, 60, 60)},
                      LayoutCase{480, false, QRect(-148, 436 - 200, 340, 23), QRect(-18, 410, 80, 50)},
                      LayoutCase{568, true, QRect(-161, 524 - 270, 370, 23), QRect(-9, 435, 60, 50)},
                      LayoutCase{480, true, QRect(-128, 436 - 230, 300, 23), QRect(-9, 355, 60, 50)}),
    ::testing::PrintToStringParamName());

// The route button's menu sends the film's sound to the output chosen.
class PreviewFilmRouteTest : public PreviewFilmTest {
protected:
    void TearDown() override
    {
        PreviewFilmTest::TearDown();
        platform::AirPlayDetector::defaultDetector()->startMonitoring(nullptr); // no route again
    }
};

TEST_F(PreviewFilmRouteTest, TheRouteMenuMovesTheFilmsSound)
{
    const QByteArray headphones = "bluez_output.AA_BB.1";
    routes->setOutputs({{"alsa_output.analog-stereo", "Built-in Audio", true}, {headphones, "Headphones (Bluetooth)"}});
    platform::AirPlayDetector::defaultDetector()->startMonitoring(nullptr);
    Screen *screen = openPreview();
    ASSERT_TRUE(screen && screen->routeButtonView() && screen->routeButtonView()->routeButton());
    QTest::mouseClick(screen->routeButtonView()->routeButton(), Qt::LeftButton);
    ASSERT_EQ(platform::ActionSheet::visibleSheets().size(), 1);
    platform::ActionSheet *menu = platform::ActionSheet::visibleSheets().first();
    EXPECT_EQ(menu->buttonTitles(), QStringList({"Cancel", "\u2713 Built-in Audio", "Headphones (Bluetooth)"}));
    menu->clickButton(2);
    EXPECT_EQ(film(screen)->audioOutput(), headphones);
}

// The real pipeline: the sample server's preview film streams and its picture shows.
class RealPreviewFilmTest : public PreviewFilmTest {
protected:
    bool realFilm() const override { return true; }
};

TEST_F(RealPreviewFilmTest, StreamsTheSampleServersFilm)
{
    Screen *screen = openPreview();
    ASSERT_TRUE(screen);
    auto *player = testsupport::qtFilm(screen->moviePlayer());
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->url().path().endsWith("Quorvane/Quorvane-Group-Training.mp4"));
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() > 1.0; }, 20000));
    EXPECT_EQ(loadersShowing(), 0);
    EXPECT_NEAR(screen->seekBar()->maximumValue(), 24.0, 0.3);
    const int seen = player->framesArrived();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->framesArrived() > seen + 1; }));
    testsupport::runPostedEvents();
    // The sample film's moving yellow square is on screen.
    EXPECT_GT(testsupport::filmSquarePixels(player->view()->grab().toImage()), 20) << "the film's picture is on screen";
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->playBackTimeLabel()->text() == "00:02"; }));
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    expectClosedCleanly(screen);
    EXPECT_TRUE(alertsShown().isEmpty());
}

// A server that sends the film's headers and then nothing: within the player's load time-out
// the screen closes with the error alert, leaving no loader.
TEST_F(RealPreviewFilmTest, AServerThatSendsNothingAfterTheHeadersClosesWithTheError)
{
    start();
    sample::Script silent;
    silent.stallAfterBytesMs = 10 * testsupport::kWaitTimeoutMs; // until the server stops
    api.script(sample::previewFilmPath(), silent);
    testsupport::RealFilmPlayerFactory::install(1500);
    QTest::mouseClick(openRegisterForm()->previewFilmButton(), Qt::LeftButton);
    ASSERT_TRUE(filmScreen());
    EXPECT_EQ(loadersShowing(), 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return !alertsShown().isEmpty(); }));
    EXPECT_EQ(alertsShown(), QStringList{"Error|The film is taking too long to load.|OK"});
    EXPECT_FALSE(filmScreen());
    EXPECT_EQ(loadersShowing(), 0);
}

} // namespace
