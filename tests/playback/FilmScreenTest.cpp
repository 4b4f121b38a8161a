// The film screen on its own, on a film double under virtual time: the controls, the blocks menu,
// track steps, the ends of films, errors, stalls, the bars, the route button and closing.
#include "support/FilmScreenFixture.h"

#include "core/common/UtilityClass.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LoaderOverlay.h"
#include "support/Touch.h"
#include "support/VirtualAnimationTime.h"

#include <QPointer>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace filmtest;
using FinishReason = platform::FilmPlayer::FinishReason;

// Readable frames in failures.
inline void PrintTo(const QRect &r, std::ostream *out)
{
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

class FilmScreenTest : public FilmScreenFixture {};

// The screen shows at once, black with its loader, and makes its film's player only once it has
// been drawn: making one holds the main thread. The next track's film is made the same way.
TEST_F(FilmScreenTest, ShowsAtOnceAndMakesEachFilmOnceTheScreenIsDrawn)
{
    const QList<Excersises> all = tracks();
    ClassPages::presentVideo({QUrl(all.at(0).video), classId, 0, QStringLiteral("1.%1").arg(all.at(0).name)});
    QVVideoPlayerViewController *screen = presentedFilmScreen(window.get());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->view()->isVisible());
    EXPECT_TRUE(loaderShowing());
    EXPECT_TRUE(films->requestedUrls().isEmpty()) << "no player before the screen is drawn";
    EXPECT_FALSE(screen->moviePlayer());

    ASSERT_TRUE(testsupport::waitUntilDrawn(screen->view()));
    EXPECT_EQ(films->requestedUrls(), QList<QUrl>{QUrl(all.at(0).video)});
    ASSERT_TRUE(screen->moviePlayer());
    EXPECT_TRUE(film(screen)->isPlaying());
    EXPECT_EQ(film(screen)->view()->parentWidget(), screen->view()) << "the film's picture lies in the screen";
    load();
    EXPECT_FALSE(loaderShowing());

    screen->moveForward();
    EXPECT_EQ(films->requestedUrls().size(), 1) << "the next film is made on a later turn";
    EXPECT_FALSE(screen->moviePlayer());
    EXPECT_TRUE(loaderShowing());
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(films->requestedUrls(), (QList<QUrl>{QUrl(all.at(0).video), QUrl(all.at(1).video)}));
    ASSERT_TRUE(screen->moviePlayer());
    EXPECT_TRUE(film(screen)->isPlaying());
}

TEST_F(FilmScreenTest, PauseAndPlay)
{
    QVVideoPlayerViewController *screen = openPlaying();
    testsupport::FakeFilmPlayer *player = film(screen);
    ASSERT_TRUE(player);
    advance(2000);
    screen->playAndPauseButton()->click();
    EXPECT_FALSE(screen->isMoviePlaying());
    EXPECT_EQ(screen->playPauseImageName(), "play-button.png");
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(screen->playbackTimer().isActive());
    advance(5000);
    EXPECT_NEAR(player->currentPlaybackTime(), 2.0, 0.001);
    EXPECT_EQ(screen->playBackTimeLabel()->text(), "00:02");

    screen->playAndPauseButton()->click();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(screen->playPauseImageName(), "pause-button.png");
    advance(1000);
    EXPECT_EQ(screen->playBackTimeLabel()->text(), "00:03");
}

TEST_F(FilmScreenTest, TheSliderSeeksWhilePlayingOnly)
{
    QVVideoPlayerViewController *screen = openPlaying();
    testsupport::FakeFilmPlayer *player = film(screen);
    screen->seekBar()->setValue(12.5);
    screen->seekMoviePlayer();
    EXPECT_FALSE(screen->playbackTimer().isActive());
    screen->stopSeekingMoviePlayer();
    EXPECT_TRUE(player->calls().contains("seek 12.5"));
    EXPECT_TRUE(screen->playbackTimer().isActive());
    EXPECT_NEAR(player->currentPlaybackTime(), 12.5, 0.001);

    screen->playOrPauseMovie();
    screen->seekBar()->setValue(20);
    screen->stopSeekingMoviePlayer();
    EXPECT_FALSE(player->calls().contains("seek 20"));
    EXPECT_NEAR(player->currentPlaybackTime(), 12.5, 0.001);
    EXPECT_FLOAT_EQ(screen->seekBar()->value(), 20);
}

// The store yields blocks in the order the answer listed them: the menu sorts them by start.
TEST_F(FilmScreenTest, TheBlocksMenuListsBlocksByStartAndSeeksToTheOneChosen)
{
    // The class stored again with its blocks listed last first.
    ASSERT_NO_FATAL_FAILURE(storeClass(/*blocksLastFirst=*/true));
    const QList<Blocks> stored = CoreDataManager::instance().blocks_in_excersises(tracks().first());
    ASSERT_GE(stored.size(), 2);
    ASSERT_GT(stored.first().time, stored.last().time) << "the store should yield them out of order";

    QVVideoPlayerViewController *screen = openPlaying();
    QList<qint64> times;
    for (const Blocks &block : screen->arrayBlocks())
        times << *block.time;
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_EQ(times.size(), stored.size());
    EXPECT_TRUE(screen->menuButton()->isVisibleTo(screen->topBar()));

    screen->menuButton()->click();
    EXPECT_TRUE(screen->isBlocksMenuShown());
    EXPECT_EQ(screen->blocksTable()->rowCount(), times.size());
    screen->playOrPauseMovie(); // a block is chosen also while paused
    const QString shown = screen->playBackTimeLabel()->text();
    // A finger on the second row of the turned menu: 20 points into the row, 100 along it.
    auto *host = qobject_cast<QGraphicsView *>(screen->blocksMenu());
    ASSERT_TRUE(host);
    const int alongRow = 100;
    const int intoMenu = 50 + 40 + 20;
    Touch::tap(host->viewport(), QPoint(320 - intoMenu, alongRow));
    EXPECT_FALSE(screen->isBlocksMenuShown());
    EXPECT_NEAR(film(screen)->currentPlaybackTime(), double(times.at(1)), 0.001);
    EXPECT_FLOAT_EQ(screen->seekBar()->value(), float(times.at(1)));
    EXPECT_EQ(screen->playBackTimeLabel()->text(), shown); // moves again with the ticks of play
    screen->playOrPauseMovie();
    advance(100);
    EXPECT_EQ(screen->playBackTimeLabel()->text(), QVVideoPlayerViewController::minutesAndSeconds(int(times.at(1))));
}

// Next and previous at both ends of the class, with the event for the track being left.
TEST_F(FilmScreenTest, TrackStepsAndTheEndsOfTheClass)
{
    const QList<Excersises> all = tracks();
    ASSERT_GE(all.size(), 2);
    QVVideoPlayerViewController *screen = openPlaying();
    QPointer<testsupport::FakeFilmPlayer> first = film(screen);
    advance(4000);

    struct Step {
        const char *what;
        bool forward;
        int expectedIndex;
        bool newFilm;
    };
    const int last = int(all.size()) - 1;
    QList<Step> steps{{"previous on the first", false, 0, false}};
    for (int i = 1; i <= last; ++i)
        steps.append({"next", true, i, true});
    steps.append({"next on the last", true, last, false});
    steps.append({"previous from the last", false, last - 1, true});

    int events = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        QPointer<testsupport::FakeFilmPlayer> before = film(screen);
        const double position = before->currentPlaybackTime();
        const QString expectedId = QString::number(*all.at(screen->currentTrackNo()).track_video_asset_id);
        (step.forward ? screen->forwardButton() : screen->rewindButton())->click();
        ++events;
        ASSERT_EQ(videoEvents(), events);
        const QVariantMap event = eventsNamed("VIDEO_PLAYED").last();
        EXPECT_EQ(event.value("id").toString(), expectedId);
        EXPECT_EQ(event.value("duration").toInt(), 0);
        EXPECT_EQ(event.value("start_pos").toInt(), 0);
        EXPECT_DOUBLE_EQ(event.value("end_pos").toDouble(), position);
        EXPECT_FALSE(screen->requiresAnalytics());
        EXPECT_EQ(screen->currentTrackNo(), step.expectedIndex);
        if (step.newFilm) {
            testsupport::flushDeletes();
            EXPECT_FALSE(before) << "the film left is let go";
            ASSERT_TRUE(film(screen));
            EXPECT_EQ(film(screen)->url(), QUrl(all.at(step.expectedIndex).video));
            const QString caption = QStringLiteral("%1.%2").arg(step.expectedIndex + 1).arg(all.at(step.expectedIndex).name);
            EXPECT_EQ(screen->playingMovieNameLabel()->text(), caption);
            EXPECT_EQ(screen->captionLabel()->text(), caption);
            load();
        } else {
            EXPECT_EQ(film(screen), before.data()) << "the film plays on";
            EXPECT_TRUE(before->isPlaying());
        }
        advance(1000);
    }
    EXPECT_FALSE(first);

    // A press came after the last end: the natural end of this film records nothing, and turns
    // the record back on for the next end.
    advance(30000);
    EXPECT_EQ(videoEvents(), events);
    EXPECT_TRUE(screen->requiresAnalytics());
    screen->playOrPauseMovie();
    advance(30000);
    EXPECT_EQ(videoEvents(), events + 1);
}

// The film a step starts plays, and its button says so: the pause symbol, and a tap pauses it.
// The second step leaves a paused film, whose controls were showing the play symbol.
TEST_F(FilmScreenTest, AFilmStartedByATrackStepShowsThePauseSymbolAndATapPausesIt)
{
    const QImage pauseSymbol = platform::filmcontrols::turnedImage(platform::FilmTransport::kPauseImage);
    const QImage playSymbol = platform::filmcontrols::turnedImage(platform::FilmTransport::kPlayImage);
    QVVideoPlayerViewController *screen = openPlaying();
    advance(3000);

    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "next" : "previous");
        (forward ? screen->forwardButton() : screen->rewindButton())->click();
        QPointer<testsupport::FakeFilmPlayer> player = film(screen);
        ASSERT_TRUE(player);
        load();
        advance(2000);
        ASSERT_TRUE(player->isPlaying());
        EXPECT_EQ(screen->playAndPauseButton()->image(), pauseSymbol);
        EXPECT_EQ(screen->playPauseImageName(), platform::FilmTransport::kPauseImage);
        EXPECT_TRUE(screen->isMoviePlaying());

        screen->playAndPauseButton()->click();
        EXPECT_FALSE(player->isPlaying()) << "a tap pauses the film that plays";
        EXPECT_EQ(screen->playAndPauseButton()->image(), playSymbol);
    }
}

TEST_F(FilmScreenTest, TheEndOfAFilmStopsOnItAndPlayStartsItAgain)
{
    QVVideoPlayerViewController *screen = openPlaying();
    testsupport::FakeFilmPlayer *player = film(screen);
    advance(25000);
    ASSERT_EQ(videoEvents(), 1);
    EXPECT_DOUBLE_EQ(eventsNamed("VIDEO_PLAYED").first().value("end_pos").toDouble(),
                     testsupport::FakeFilmPlayerFactory::kDefaultDuration);
    EXPECT_EQ(film(screen), player);
    EXPECT_EQ(screen->currentTrackNo(), 0);
    EXPECT_FALSE(screen->isMoviePlaying());
    EXPECT_EQ(screen->playPauseImageName(), "play-button.png");
    EXPECT_FLOAT_EQ(screen->seekBar()->value(), 0);
    EXPECT_EQ(screen->playBackTimeLabel()->text(), "00:00");
    EXPECT_FALSE(screen->playbackTimer().isActive());
    EXPECT_TRUE(filmScreen());
    EXPECT_TRUE(alerts().isEmpty());

    screen->playOrPauseMovie();
    EXPECT_TRUE(player->isPlaying());
    advance(1000);
    EXPECT_EQ(screen->playBackTimeLabel()->text(), "00:01");
}

// The finish handling runs once per end; an end told by a stop the player makes itself, while
// it resets, changes track or closes, is not another end.
TEST_F(FilmScreenTest, AnEndToldWhileResettingClosingOrChangingIsIgnored)
{
    films->setFinishesAtStop(true);
    QVVideoPlayerViewController *screen = openPlaying();
    advance(3000);

    // The end of the film: the handler's own stop tells no second end.
    film(screen)->finishWith(FinishReason::Ended);
    EXPECT_EQ(videoEvents(), 1);
    screen->playOrPauseMovie();
    advance(1000);

    // A track change: one event, for the track left, nothing from the stop of its film.
    screen->moveForward();
    EXPECT_EQ(videoEvents(), 2);
    EXPECT_EQ(screen->currentTrackNo(), 1);
    load();
    advance(2000);

    // The first end after a step records nothing but turns the record on again; closing stops
    // the film, that stop's end is not recorded, and nothing runs on the film let go.
    film(screen)->finishWith(FinishReason::Ended);
    EXPECT_EQ(videoEvents(), 2);
    ASSERT_TRUE(screen->requiresAnalytics());
    screen->playOrPauseMovie();
    advance(1000);
    QPointer<testsupport::FakeFilmPlayer> player = film(screen);
    QPointer<QVVideoPlayerViewController> alive(screen);
    screen->closeButton()->click();
    EXPECT_EQ(videoEvents(), 2);
    EXPECT_FALSE(filmScreen());
    testsupport::flushDeletes();
    EXPECT_FALSE(player);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(FilmScreenTest, APlaybackErrorShowsItsDescriptionAndTheScreenStays)
{
    const QString broken = tracks().first().video;
    films->failFor(QUrl(broken), "Could not demultiplex stream.");
    QVVideoPlayerViewController *screen = openFilm();
    ASSERT_TRUE(screen);
    load();
    EXPECT_TRUE(alerts().isEmpty()) << "the alert is handed to the main loop";
    ASSERT_TRUE(testsupport::runPostedEvents());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, "Error");
    EXPECT_EQ(alerts().first().message, "Could not demultiplex stream.");
    EXPECT_EQ(alerts().first().buttons, QStringList{"OK"});
    EXPECT_EQ(videoEvents(), 1);
    EXPECT_FALSE(loaderShowing());
    EXPECT_FALSE(screen->isMoviePlaying());
    EXPECT_EQ(screen->playPauseImageName(), "play-button.png");
    EXPECT_EQ(filmScreen(), screen);

    // An end with an error but no description shows nothing.
    platform::AlertView::resetRecord();
    film(screen)->finishWith(FinishReason::Error);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(FilmScreenTest, AStallShowsTheLoaderUntilTheFilmIsPlayableAgain)
{
    QVVideoPlayerViewController *screen = openPlaying();
    testsupport::FakeFilmPlayer *player = film(screen);
    ASSERT_FALSE(loaderShowing());
    player->setLoadState(platform::FilmPlayer::LoadStateStalled);
    EXPECT_TRUE(loaderShowing());
    EXPECT_EQ(UtilityClass::activityIndicatorView()->text(), "Loading...");
    player->setLoadState(platform::FilmPlayer::LoadStatePlayable);
    EXPECT_FALSE(loaderShowing());
    EXPECT_TRUE(screen->playbackTimer().isActive());
}

// Several change notices arriving together close the player once; the footer comes back.
TEST_F(FilmScreenTest, ANetworkChangeClosesThePlayerOnce)
{
    QWidget *footer = addFooter();
    ASSERT_TRUE(footer->isVisible());
    // The network's changes told as the application's monitor tells them; its first report
    // comes before the film.
    std::unique_ptr<platform::ReachabilityMonitor> monitor(platform::ReachabilityMonitor::forInternet());
    ASSERT_TRUE(monitor->startNotifier());
    ASSERT_TRUE(testsupport::runPostedEvents());

    QVVideoPlayerViewController *screen = openPlaying();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(footer->isVisible()) << "hidden while the film plays";
    screen->menuButton()->click();
    ASSERT_TRUE(screen->isBlocksMenuShown());
    QPointer<QVVideoPlayerViewController> alive(screen);
    int dismissals = 0;
    QObject::connect(screen, &QObject::destroyed, [&] { ++dismissals; });

    network->change(testsupport::FakeNetworkStatusSource::ReachableViaCellular);
    network->change(testsupport::FakeNetworkStatusSource::NotReachable);
    platform::NotificationCenter::defaultCenter().post(platform::kReachabilityChangedNotification, {});
    EXPECT_FALSE(filmScreen());
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(videoEvents(), 0) << "closing is no end of a film";
    testsupport::flushDeletes();
    EXPECT_FALSE(alive);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(alerts().isEmpty());
}

// What cannot be played says so and closes the player instead of reading past the list.
TEST_F(FilmScreenTest, NothingToPlayShowsAnAlertAndCloses)
{
    const QList<Excersises> all = tracks();
    Excersises noFilm = all.at(1);
    noFilm.video.clear();
    ASSERT_TRUE(CoreDataManager::instance().save(noFilm));

    struct Case {
        const char *what;
        qint64 classId;
        int index;
        const char *message;
    };
    const QList<Case> cases{
        {"a class that is not stored", 987654, 0, "This class is not on this device."},
        {"an index past the tracks", classId, int(all.size()), "This track is not in the class."},
        {"a negative index", classId, -1, "This track is not in the class."},
        {"a track without a film", classId, 1, "This track has no video."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::AlertView::resetRecord();
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismiss(false);
        const int requested = int(films->requestedUrls().size());
        ClassPages::presentVideo({QUrl(), c.classId, c.index, QStringLiteral("x")});
        testsupport::flushDeletes();
        EXPECT_FALSE(filmScreen());
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first().title, "Video not available");
        EXPECT_EQ(alerts().first().message, c.message);
        EXPECT_EQ(films->requestedUrls().size(), requested);
    }

    // A step onto the track without a film does the same.
    platform::AlertView::resetRecord();
    QVVideoPlayerViewController *screen = openPlaying();
    ASSERT_TRUE(screen);
    screen->moveForward();
    EXPECT_FALSE(filmScreen());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().message, "This track has no video.");
}

TEST_F(FilmScreenTest, BarsHideAfterTwoSecondsAndATapBetweenThemToggles)
{
    QVVideoPlayerViewController *screen = openPlaying();
    const QRect top = screen->topBar()->geometry();
    const QRect bottom = screen->bottomBar()->geometry();
    advance(QVVideoPlayerViewController::kAutoHideMs + QVVideoPlayerViewController::kBarsDelayMs);
    EXPECT_TRUE(screen->isMenusHidden());
    EXPECT_EQ(screen->topBar()->geometry(), top.translated(50, 0));
    EXPECT_EQ(screen->bottomBar()->geometry(), bottom.translated(-50, 0));

    struct Tap {
        int x;
        bool toggles;
    };
    bool hidden = true;
    for (const Tap &tap : {Tap{50, false}, Tap{270, false}, Tap{51, true}, Tap{269, true}, Tap{160, true}}) {
        screen->autoHideTheMenuViews(QPoint(tap.x, 200));
        advance(QVVideoPlayerViewController::kBarsDelayMs);
        if (tap.toggles)
            hidden = !hidden;
        EXPECT_EQ(screen->isMenusHidden(), hidden) << tap.x;
        EXPECT_EQ(screen->topBar()->geometry(), hidden ? top.translated(50, 0) : top) << tap.x;
    }
    // A finger on the film between the bars does the same.
    Touch::tap(screen->overlay(), QPoint(160, 300));
    advance(QVVideoPlayerViewController::kBarsDelayMs);
    EXPECT_EQ(screen->isMenusHidden(), !hidden);
}

// A wireless output that comes or goes is taken up by the next five-second check.
TEST_F(FilmScreenTest, TheRouteButtonFollowsTheOutputs)
{
    QVVideoPlayerViewController *screen = openPlaying();
    EXPECT_FALSE(screen->airplayWasThere());
    EXPECT_FALSE(screen->routeButtonView());
    const QRect plain = screen->seekBar()->geometry();

    routes->setOutputs({{"bluez_output.AA_BB.1", "Headphones (Bluetooth)"}});
    advance(QVVideoPlayerViewController::kAirPlayCheckMs - 1);
    EXPECT_FALSE(screen->routeButtonView());
    advance(1);
    EXPECT_TRUE(screen->airplayWasThere());
    ASSERT_TRUE(screen->routeButtonView());
    EXPECT_EQ(screen->routeButtonView()->parentWidget(), screen->bottomBar());
    EXPECT_NE(screen->seekBar()->geometry(), plain);
    EXPECT_FLOAT_EQ(screen->seekBar()->maximumValue(), float(testsupport::FakeFilmPlayerFactory::kDefaultDuration));
    EXPECT_EQ(screen->bottomBar()->findChildren<platform::ValueSlider *>().size(), 1);

    routes->setOutputs({});
    advance(QVVideoPlayerViewController::kAirPlayCheckMs);
    EXPECT_FALSE(screen->airplayWasThere());
    EXPECT_FALSE(screen->routeButtonView());
    EXPECT_EQ(screen->seekBar()->geometry(), plain);
    EXPECT_EQ(screen->bottomBar()->findChildren<platform::RouteButtonView *>().size(), 0);
}

// A film screen that never comes up (the root screen already presents another) leaves no
// loader over the window and no footer hidden behind it; an opener asking for a film then makes
// none.
TEST_F(FilmScreenTest, AFilmScreenThatIsRefusedLeavesNoLoaderAndTheFooterShown)
{
    QWidget *footer = addFooter();
    platform::ViewController *root = window->rootViewController();
    root->presentViewController(new platform::ViewController, false);
    const Excersises first = tracks().first();
    const ClassPages::VideoRequest request{QUrl(first.video), classId, 0, "1." + first.name};

    QPointer<platform::ViewController> page = ClassPages::video(request);
    ASSERT_TRUE(qobject_cast<QVVideoPlayerViewController *>(page));
    root->presentViewController(page, true);
    EXPECT_FALSE(loaderShowing());
    testsupport::flushDeletes();
    EXPECT_FALSE(page);
    EXPECT_FALSE(loaderShowing());
    EXPECT_TRUE(footer->isVisibleTo(window.get()));

    const int requested = int(films->requestedUrls().size());
    ClassPages::presentVideo(request);
    EXPECT_EQ(films->requestedUrls().size(), requested);
    root->dismissViewController(false);
}

// The bars slide on the animator's own timing: a tap while a slide is under way (a double tap,
// a tap during the automatic hide) still leaves them exactly shown or exactly hidden.
TEST_F(FilmScreenTest, BarsEndShownOrHiddenWhenATapComesDuringASlide)
{
    QVVideoPlayerViewController *screen = openPlaying();
    ASSERT_TRUE(screen);
    const QRect top = screen->topBar()->geometry();
    const QRect bottom = screen->bottomBar()->geometry();
    platform::Animator::shared().setInstant(false);
    testsupport::VirtualAnimationTime animations;
    const auto tap = [&] { Touch::tap(screen->overlay(), QPoint(160, 300)); };
    const auto slide = [&] {
        advance(QVVideoPlayerViewController::kBarsDelayMs);
        animations.advance(QVVideoPlayerViewController::kBarsMoveMs + 50);
    };
    const auto expectBars = [&](bool hidden) {
        EXPECT_EQ(screen->isMenusHidden(), hidden);
        EXPECT_EQ(screen->topBar()->geometry(), hidden ? top.translated(50, 0) : top);
        EXPECT_EQ(screen->bottomBar()->geometry(), hidden ? bottom.translated(-50, 0) : bottom);
    };

    // The automatic hide at 2 s slides them away; a tap half-way brings them back.
    advance(QVVideoPlayerViewController::kAutoHideMs + QVVideoPlayerViewController::kBarsDelayMs);
    animations.advance(QVVideoPlayerViewController::kBarsMoveMs / 2);
    ASSERT_GT(screen->topBar()->x(), top.x()) << "the hide is under way";
    ASSERT_LT(screen->topBar()->x(), top.x() + 50) << "the hide is under way";
    tap();
    slide();
    {
        SCOPED_TRACE("a tap during the automatic hide");
        expectBars(false);
    }

    tap();
    tap();
    slide();
    {
        SCOPED_TRACE("a double tap on shown bars");
        expectBars(false);
    }

    tap();
    slide();
    tap();
    tap();
    slide();
    {
        SCOPED_TRACE("a double tap on hidden bars");
        expectBars(true);
    }
}

// The route button lists the desktop's outputs, the film's own marked, and sends the film's
// sound to the one chosen; the next track's film plays on it too.
TEST_F(FilmScreenTest, TheRouteMenuMovesTheFilmsSoundToTheOutputChosen)
{
    const QByteArray builtIn = "alsa_output.pci-0000_00_1f.3.analog-stereo";
    const QByteArray headphones = "bluez_output.AA_BB.1";
    routes->setOutputs({{builtIn, "Built-in Audio", true}, {headphones, "Headphones (Bluetooth)"}});
    QVVideoPlayerViewController *screen = openPlaying();
    ASSERT_TRUE(screen && screen->routeButtonView());
    QAbstractButton *button = screen->routeButtonView()->routeButton();
    ASSERT_TRUE(button);
    const auto openMenu = [&]() -> platform::ActionSheet * {
        QTest::mouseClick(button, Qt::LeftButton);
        const QList<platform::ActionSheet *> sheets = platform::ActionSheet::visibleSheets();
        return sheets.isEmpty() ? nullptr : sheets.last();
    };

    platform::ActionSheet *menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "Play Sound On");
    EXPECT_EQ(menu->buttonTitles(), QStringList({"Cancel", "\u2713 Built-in Audio", "Headphones (Bluetooth)"}));
    EXPECT_EQ(menu->cancelButtonIndex(), 0);
    menu->clickButton(2);
    EXPECT_EQ(film(screen)->audioOutput(), headphones);

    menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->buttonTitles(), QStringList({"Cancel", "Built-in Audio", "\u2713 Headphones (Bluetooth)"}));
    menu->clickButton(menu->cancelButtonIndex());
    EXPECT_EQ(film(screen)->audioOutput(), headphones);

    screen->moveForward();
    load();
    ASSERT_EQ(screen->currentTrackNo(), 1);
    EXPECT_EQ(film(screen)->audioOutput(), headphones) << "the next film plays where the sound was sent";
    menu = openMenu();
    ASSERT_TRUE(menu);
    menu->clickButton(1);
    EXPECT_EQ(film(screen)->audioOutput(), builtIn);

    // A menu still open when the player closes goes with it.
    ASSERT_TRUE(openMenu());
    screen->closeButton()->click();
    testsupport::flushDeletes();
    EXPECT_TRUE(platform::ActionSheet::visibleSheets().isEmpty());
}

} // namespace
