// The audio player's screen: started from the class screen, its labels, gestures, seek pie, swipe
// hint, video button and mini-player footer, on players that play on virtual time.
#include "support/PlaybackFixture.h"

#include "account/QVSettingsViewController.h"
#include "platform/ui/GifView.h"
#include "playback/QVRoutineViewController.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"
#include "playback/QVRoutineViewController.h"
#include "support/Touch.h"

#include <QLabel>

using namespace playbacktest;

namespace {

class AudioPlayerScreenTest : public PlaybackFixture {
protected:
    void TearDown() override
    {
        QVClassViewController::setVideoScreenFactory({});
        PlaybackFixture::TearDown();
    }

    // The player of `tracks` brought up by the application delegate at `index`.
    QVAudioController *showPlayer(const QList<Excersises> &tracks, int index = 0)
    {
        delegate->showAudioPlayer(classId, index, tracks);
        letLoad();
        return controller();
    }
    QWidget *footer() const { return window->viewWithTag(QVAudioController::kTagMiniPlayer); }
    static QString imageOf(platform::Button *button)
    {
        for (const char *name : {"btnplay.png", "btnpause.png"})
            if (button->image() == platform::ImageAssets::image(QLatin1String(name)))
                return QLatin1String(name);
        return {};
    }
    // Which playing indicator a class screen's row shows: "" / "playing" / "paused".
    static QString indicator(QVClassViewController *screen, int row)
    {
        QVCustomClassCell *cell = screen->visibleCell(row);
        if (!cell)
            return "off screen";
        return cell->indicator(QVCustomClassCell::kTagNowPlaying) ? "playing"
               : cell->indicator(QVCustomClassCell::kTagPaused)   ? "paused"
                                                                  : "";
    }
    QList<platform::ImageView *> swipeHints(QVAudioController *player) const
    {
        QList<platform::ImageView *> out;
        for (auto *view : player->view()->findChildren<platform::ImageView *>(Qt::FindDirectChildrenOnly))
            if (view->image() == platform::ImageAssets::image("swipe.png"))
                out << view;
        return out;
    }

    const int classId = 4001;
    const int height = 568;
};

TEST_F(AudioPlayerScreenTest, SyncButtonOfADownloadedClassPlaysItTrackByTrack)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    players->setDefaultDuration(6);
    QPointer<QVClassViewController> screen = openClass(classId);
    ASSERT_TRUE(screen->isAllTracksDownLoaded());
    takeTimeline();

    screen->syncButton()->click();
    letLoad();
    QVAudioController *player = controller();
    ASSERT_TRUE(player);
    EXPECT_TRUE(qobject_cast<QVRoutineViewController *>(navigation->topViewController()));
    EXPECT_EQ(player->view()->parentWidget(), window.get());
    EXPECT_EQ(player->view()->geometry(), QRect(0, 0, 320, height));
    EXPECT_EQ(takeTimeline(), (QStringList{"CURRENT-TRACK-STOPPED 0", "TRACK-PLAY-STARTED 0"}));
    EXPECT_EQ(player->TimerLabel()->text(), ClassPlayback::minutesAndSeconds(*tracks.at(0).track_time));
    EXPECT_EQ(player->classnameLabel()->text(), tracks.at(0).track_title);
    EXPECT_EQ(player->TracknameLabel()->text(), "1." + tracks.at(0).name);
    EXPECT_EQ(imageOf(player->btn_pause_play()), "btnpause.png");
    EXPECT_EQ(players->lastPlayer()->path(), trackFile(classId, tracks.at(0)));
    EXPECT_EQ(indicator(screen, 0), "playing");

    advance(1000);
    EXPECT_EQ(player->TimerLabel()->text(), "0:05");
    advance(5000);
    EXPECT_EQ(takeTimeline(), (QStringList{"CURRENT-TRACK-CHANGED 1", "AUDIO_PLAYED"}));
    EXPECT_EQ(player->TracknameLabel()->text(), "2." + tracks.at(1).name);
    EXPECT_EQ(indicator(screen, 0), "");
    EXPECT_EQ(indicator(screen, 1), "playing");

    player->btn_pause_play()->click();
    EXPECT_EQ(imageOf(player->btn_pause_play()), "btnplay.png");
    EXPECT_EQ(indicator(screen, 1), "paused");
    player->btn_pause_play()->click();
    EXPECT_EQ(indicator(screen, 1), "playing");
    EXPECT_EQ(takeTimeline(), (QStringList{"AUDIO_PAUSE", "AUDIO_PLAYED", "TRACK-PLAY-PAUSED 1", "TRACK-PLAY-STARTED 1"}));
}

// Three tracks played to their end from the routine and settings screens: the player closes
// without a footer, both screens leave the page tree and the class screen comes back.
TEST_F(AudioPlayerScreenTest, AClassPlayedToItsEndBringsTheMemberBackToTheClass)
{
    const QList<Excersises> tracks = downloadTracks(classId, 3);
    for (const Excersises &track : tracks)
        players->setDuration(trackFile(classId, track), double(*track.track_time));
    QPointer<QVClassViewController> screen = openClass(classId);
    delegate->setCurrentPushedClassID(classId);
    auto *routine = new QVRoutineViewController;
    auto *settings = new QVSettingsViewController;
    navigation->setViewControllers({releases, routine, settings}, false);
    takeTimeline();

    QPointer<QVAudioController> player = showPlayer(tracks);
    const int total = int(*tracks.at(0).track_time + *tracks.at(1).track_time + *tracks.at(2).track_time);
    advance(total * 1000 - 1);
    EXPECT_EQ(player->current_index(), 2);
    EXPECT_TRUE(player->isPlaying());
    advance(1);
    EXPECT_EQ(takeTimeline(), (QStringList{"CURRENT-TRACK-STOPPED 0", "TRACK-PLAY-STARTED 0", "CURRENT-TRACK-CHANGED 1",
                                           "AUDIO_PLAYED", "CURRENT-TRACK-CHANGED 2", "AUDIO_PLAYED",
                                           "CURRENT-TRACK-STOPPED 2/3", "AUDIO-MINIMIZED", "AUDIO_PLAYED"}));
    EXPECT_EQ(player->current_index(), 3);
    EXPECT_EQ(player->view()->geometry(), QRect(0, height + 20, 320, height));
    EXPECT_FALSE(footer());
    EXPECT_EQ(navigation->viewControllers(), (QList<platform::ViewController *>{releases, screen}));
    EXPECT_FALSE(player->pietimer().isActive());
    EXPECT_FALSE(player->playback().isLabelTimerRunning());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(indicator(screen, row), "") << row;
    EXPECT_EQ(screen->tblTrackListingTable()->geometry().bottom() + 1, height);
}

// A row of a stored track opens that track's routine; the audio starts from the play button (or the
// routine screen), never from the row itself.
TEST_F(AudioPlayerScreenTest, TrackRowOpensTheRoutineAndStartsNoAudio)
{
    downloadTracks(classId);
    QPointer<QVClassViewController> screen = openClass(classId);
    takeTimeline();

    screen->didSelectRowAtIndexPath(2);
    EXPECT_FALSE(controller());
    EXPECT_EQ(takeTimeline(), QStringList{});
    EXPECT_NE(navigation->topViewController(), screen.data());
}

// A drag of 75 points or more to the right asks for the previous track, one of 100 or more to
// the left for the next; anything shorter is decided by the half where the finger lifts.
TEST_F(AudioPlayerScreenTest, DragOrTapChangesTheTrack)
{
    struct Case {
        const char *name;
        QPoint from;
        QPoint to;
        int expectedIndex;
    };
    const Case cases[] = {
        {"drag right 80 that ends on the left half", {20, 100}, {100, 100}, 0},
        {"drag right 80 that ends on the right half", {150, 100}, {230, 100}, 0},
        {"drag left 80 that ends at 200", {280, 100}, {200, 100}, 2},
        {"drag left 80 that ends at 100", {180, 100}, {100, 100}, 0},
        {"drag left 120", {150, 100}, {30, 100}, 2},
        {"tap at 100", {100, 100}, {100, 100}, 0},
        {"tap at 220", {220, 100}, {220, 100}, 2},
    };
    const QList<Excersises> tracks = downloadTracks(classId, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVAudioController *player = showPlayer(tracks, 1);
        ASSERT_TRUE(player);
        ASSERT_EQ(player->current_index(), 1);
        Touch finger(player->view(), c.from);
        if (c.to != c.from) {
            finger.dragTo(c.to);
            EXPECT_EQ(player->TimerLabel()->x(), c.to.x() - c.from.x());
            EXPECT_EQ(player->TracknameLabel()->geometry(),
                      QVAudioController::tracknameLabelFrame().translated(c.to.x() - c.from.x(), 0));
        }
        finger.lift();
        EXPECT_EQ(player->current_index(), c.expectedIndex);
        EXPECT_EQ(player->TimerLabel()->geometry(), QVAudioController::timerLabelFrame());
        EXPECT_EQ(player->classnameLabel()->geometry(), QVAudioController::classnameLabelFrame());
        EXPECT_EQ(player->xDisplacement(), 0);
    }
}

// Only a finger, the primary button, acts on the player and its footer: the other mouse buttons
// change no track, turn no pie and press no button, wherever they go down.
TEST_F(AudioPlayerScreenTest, OnlyTheFingerButtonActsOnThePlayerAndItsFooter)
{
    const QList<Excersises> tracks = downloadTracks(classId, 3);
    players->setDefaultDuration(200);
    // A player of its own at track 1, playing (the same track would only bring the last one up).
    const auto freshPlayer = [&] {
        QVAudioControllerBase *previous = delegate->obj_QVAudioController();
        delegate->setObj_QVAudioController(nullptr);
        delete previous;
        return showPlayer(tracks, 1);
    };
    const struct {
        const char *name;
        Qt::MouseButton button;
        bool acts;
    } buttons[] = {
        {"primary", Qt::LeftButton, true},
        {"right", Qt::RightButton, false},
        {"middle", Qt::MiddleButton, false},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        const int changed = b.acts ? 2 : 1;

        QVAudioController *player = freshPlayer();
        Touch::tap(player->view(), QPoint(220, 100), b.button);
        EXPECT_EQ(player->current_index(), changed) << "a tap on the right half";

        player = freshPlayer();
        {
            Touch finger(player->view(), QPoint(150, 100), b.button);
            finger.dragTo(QPoint(30, 100));
            EXPECT_EQ(player->TimerLabel()->x(), b.acts ? -120 : 0);
            finger.lift();
        }
        EXPECT_EQ(player->current_index(), changed) << "a drag to the left";

        player = freshPlayer();
        Touch::tap(player->view(), player->btn_pause_play()->geometry().center(), b.button);
        EXPECT_EQ(player->isPlaying(), !b.acts) << "the play button";
        EXPECT_EQ(player->current_index(), 1) << "the play button";

        player = freshPlayer();
        const QRect seek = player->vw_overlay_seeek()->geometry();
        {
            Touch finger(player->view(), QPoint(seek.center().x() + 1, seek.top() + 10), b.button);
            finger.dragTo(seek.center() + QPoint(41, -39));
            finger.dragTo(seek.center() + QPoint(61, 1)); // 3 o'clock
            finger.lift();
        }
        EXPECT_NEAR(player->pieChartView()->progress(), b.acts ? 0.2501 : 0, 0.0005) << "the pie";
        EXPECT_NEAR(soundOf(player)->currentTime(), b.acts ? 0.2501 * 200 : 0, 0.1) << "the pie";
        EXPECT_EQ(player->current_index(), 1) << "the pie";

        player = freshPlayer();
        player->closeAudio();
        QWidget *bar = footer();
        ASSERT_TRUE(bar);
        {
            Touch finger(window.get(), QPoint(160, 540), b.button);
            EXPECT_EQ(bar->palette().color(QPalette::Window).alpha(), b.acts ? qRound(0.8 * 255) : 255) << "the footer";
            finger.lift();
        }
        EXPECT_EQ(player->view()->y(), b.acts ? 0 : height + 20) << "the footer";
        EXPECT_EQ(player->current_index(), 1) << "the footer";
    }
}

TEST_F(AudioPlayerScreenTest, AFingerInTheSeekBandNeverMovesTheLabels)
{
    const QList<Excersises> tracks = downloadTracks(classId, 3);
    QVAudioController *player = showPlayer(tracks, 1);
    const QRect seek = player->vw_overlay_seeek()->geometry();
    // Left of the seek area, in the band that reaches 50 points above it.
    Touch finger(player->view(), QPoint(20, seek.y() - 40));
    finger.dragTo(QPoint(150, seek.y() + seek.height()));
    EXPECT_EQ(player->TimerLabel()->geometry(), QVAudioController::timerLabelFrame());
    EXPECT_EQ(player->xDisplacement(), 0);
    finger.lift();
    EXPECT_EQ(player->current_index(), 0); // decided by where it lifts: the left half

    // A tap on the seek area belongs to the pie and changes no track.
    QVAudioController *again = showPlayer(tracks, 1);
    Touch::tap(again->view(), QPoint(225, seek.center().y()));
    EXPECT_EQ(again->current_index(), 1);
}

// Turning the pie seeks; lifting the finger on a paused track plays it through the resume.
TEST_F(AudioPlayerScreenTest, TurningThePieSeeksAndReleasingResumes)
{
    const QList<Excersises> tracks = downloadTracks(classId, 1);
    players->setDefaultDuration(200);
    QVAudioController *player = showPlayer(tracks);
    advance(10000);
    player->btn_pause_play()->click();
    takeTimeline();
    testsupport::FakeAudioPlayer *sound = soundOf(player);
    ASSERT_TRUE(sound);

    const QRect seek = player->vw_overlay_seeek()->geometry();
    const QPoint centre = seek.center() + QPoint(1, 1);
    Touch finger(player->view(), QPoint(centre.x(), seek.top() + 10));
    finger.dragTo(centre + QPoint(40, -40));
    finger.dragTo(centre + QPoint(60, 0)); // 3 o'clock
    EXPECT_NEAR(player->pieChartView()->progress(), 0.2501, 0.0005);
    EXPECT_NEAR(sound->currentTime(), 0.2501 * 200, 0.1);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(player->TimerLabel()->geometry(), QVAudioController::timerLabelFrame());
    EXPECT_TRUE(takeTimeline().isEmpty());

    finger.lift();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(imageOf(player->btn_pause_play()), "btnpause.png");
    EXPECT_EQ(takeTimeline(), QStringList{"TRACK-PLAY-STARTED 0"});
    EXPECT_EQ(player->current_index(), 0);
    advance(1000);
    EXPECT_EQ(player->TimerLabel()->text(), ClassPlayback::minutesAndSeconds(qint64(200 - 0.2501 * 200 - 1)));
}

// The angle alone: no screen needed.
TEST(AudioPlayerSeekAngle, IsMeasuredClockwiseFromTwelveOver628)
{
    const QPointF c(71, 71);
    struct Case {
        const char *name;
        QPointF touch;
        double fraction;
    };
    for (const Case &k : {Case{"3 o'clock", c + QPointF(50, 0), 0.2501}, Case{"6 o'clock", c + QPointF(0, 50), 0.5003},
                          Case{"9 o'clock", c + QPointF(-50, 0), 0.7504}, Case{"12 o'clock", c + QPointF(0, -50), 1.0005},
                          Case{"just left of 12", c + QPointF(-0.01, -50), 1.0005},
                          Case{"just right of 12", c + QPointF(0.01, -50), 0.0}}) {
        SCOPED_TRACE(k.name);
        EXPECT_NEAR(QVAudioController::seekFraction(c, k.touch), k.fraction, 0.0002);
    }
}

// The pie is a clock of its own: a hundredth of the track each tick, back to 0 at a change.
TEST_F(AudioPlayerScreenTest, PieTurnsOnceAPlayedTrack)
{
    const QList<Excersises> tracks = downloadTracks(classId, 2);
    players->setDefaultDuration(100);
    QVAudioController *player = showPlayer(tracks);
    EXPECT_TRUE(player->pietimer().isActive());
    EXPECT_EQ(player->pietimer().interval(), 1000);
    advance(25000);
    EXPECT_NEAR(player->pieChartView()->progress(), 0.25, 0.001);

    player->btn_pause_play()->click();
    EXPECT_FALSE(player->pietimer().isActive());
    advance(10000);
    EXPECT_NEAR(player->pieChartView()->progress(), 0.25, 0.001);

    player->swipeRight();
    letLoad();
    EXPECT_DOUBLE_EQ(player->pieChartView()->progress(), 0);
    EXPECT_TRUE(player->pietimer().isActive());
    advance(99000);
    EXPECT_NEAR(player->pieChartView()->progress(), 0.99, 0.001);
}

TEST_F(AudioPlayerScreenTest, SwipeHintFlashesAfterAChangeOfTrack)
{
    const QList<Excersises> tracks = downloadTracks(classId, 3);
    QVAudioController *player = showPlayer(tracks);
    player->swipeLeft(); // previous on the first track: no change, no hint
    EXPECT_TRUE(swipeHints(player).isEmpty());

    player->swipeRight();
    const QList<platform::ImageView *> hints = swipeHints(player);
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints.first()->geometry(),
              QRect(QPoint(0, 340), platform::ImageAssets::pointSize("swipe.png").toSize()));
    EXPECT_DOUBLE_EQ(platform::Animator::opacityOf(hints.first()), 1.0);
    EXPECT_EQ(player->view()->children().last(), hints.first());
    advance(999);
    ASSERT_EQ(swipeHints(player).size(), 1);
    advance(1);
    flushDeletes();
    EXPECT_TRUE(swipeHints(player).isEmpty());
}

// Closed while playing, the player leaves a footer on the window that shows the track and
// brings the same player up again; closed while paused, it leaves none.
TEST_F(AudioPlayerScreenTest, ClosingWhilePlayingLeavesTheFooterThatReopensThePlayer)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    players->setDefaultDuration(100);
    QPointer<QVClassViewController> screen = openClass(classId);
    QPointer<QVAudioController> player = showPlayer(tracks, 1);
    QPointer<testsupport::FakeAudioPlayer> sound = players->lastPlayer();
    advance(4500);
    takeTimeline();

    player->closeButton()->click();
    EXPECT_EQ(player->view()->geometry(), QRect(0, height + 20, 320, height));
    EXPECT_EQ(takeTimeline(), QStringList{"AUDIO-MINIMIZED"});
    QWidget *bar = footer();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar, player->view_footer());
    EXPECT_EQ(bar->geometry(), QRect(0, 528, 320, 44));
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(window->children().last(), bar);
    auto *nowPlaying = qobject_cast<platform::GifView *>(platform::subviewsWithTag(bar, 121).value(0));
    ASSERT_TRUE(nowPlaying);
    EXPECT_EQ(nowPlaying->geometry(), QRect(QPoint(5, 0), nowPlaying->imageSize()));
    EXPECT_TRUE(nowPlaying->isAnimating());
    EXPECT_EQ(player->lbl_audiofooterTimer()->text(), "0:00");
    EXPECT_EQ(player->lbl_audiofooterTrackname()->text(), "2." + tracks.at(1).name);
    EXPECT_EQ(player->lbl_audiofooterArtistname()->text(), tracks.at(1).track_title);
    advance(500);
    EXPECT_EQ(player->lbl_audiofooterTimer()->text(), "1:35");
    EXPECT_TRUE(sound && sound->isPlaying());
    // The class screen's list makes room for it; a screen pushed on the page tree lies under it.
    EXPECT_EQ(screen->tblTrackListingTable()->geometry().bottom() + 1, height - 38);
    navigation->push(new platform::ViewController, false);
    EXPECT_EQ(bar->parentWidget(), window.get());
    EXPECT_TRUE(bar->isAncestorOf(window->childAt(160, 540)));
    navigation->pop(false);

    // Finger down darkens it; lifted outside, nothing else happens.
    {
        Touch finger(window.get(), QPoint(160, 540));
        EXPECT_EQ(bar->palette().color(QPalette::Window).alpha(), qRound(0.8 * 255));
        finger.moveTo(QPoint(160, 200));
        finger.lift();
    }
    EXPECT_EQ(bar->palette().color(QPalette::Window).alpha(), qRound(0.8 * 255));
    EXPECT_EQ(player->view()->geometry(), QRect(0, height + 20, 320, height));

    // Lifted inside: the same player comes up, its track playing on.
    Touch::tap(window.get(), QPoint(160, 540));
    EXPECT_EQ(controller(), player);
    EXPECT_EQ(player->view()->geometry(), QRect(0, 0, 320, height));
    EXPECT_TRUE(sound && sound->isPlaying());
    EXPECT_EQ(takeTimeline(), QStringList{});

    // Closed while paused: no footer at all.
    player->btn_pause_play()->click();
    player->closeButton()->click();
    flushDeletes();
    EXPECT_FALSE(footer());
    EXPECT_FALSE(player->view_footer());
    EXPECT_EQ(screen->tblTrackListingTable()->geometry().bottom() + 1, height);
}

// A change of track while the new file still loads: the remaining time of the track that was left
// never stands under the new title, in the player or in its footer; "0:00" until the new track's
// time is known, and that time as soon as its file has loaded, whether it then plays or not.
TEST_F(AudioPlayerScreenTest, AfterAChangeOfTrackTheTimeLabelsWaitForTheNewTracksTime)
{
    constexpr int kLoadMs = 400;
    const QString notKnown = QStringLiteral("0:00");
    const QList<Excersises> tracks = downloadTracks(classId, 2);
    players->setDuration(trackFile(classId, tracks.at(0)), 202);
    players->setDuration(trackFile(classId, tracks.at(1)), 264);
    players->setLoadMs(kLoadMs);
    delegate->showAudioPlayer(classId, 0, tracks);
    QPointer<QVAudioController> player = controller();
    ASSERT_TRUE(player);
    advance(kLoadMs + 5000);
    ASSERT_EQ(player->TimerLabel()->text(), "3:17");
    // Closed while playing and brought up again by its footer, which stays on the window below it.
    player->closeButton()->click();
    Touch::tap(window.get(), QPoint(160, 540));
    ASSERT_TRUE(footer());
    advance(1000);
    ASSERT_EQ(player->lbl_audiofooterTimer()->text(), "3:16");

    struct Step {
        const char *name;
        QPoint tap;
        int index;
        QString timeOnceLoaded;
        bool pausedWhileLoading;
    };
    const Step steps[] = {{"next", {220, 100}, 1, "4:24", false},
                          {"previous", {100, 100}, 0, "3:22", false},
                          {"next, paused while it loads", {220, 100}, 1, "4:24", true}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        Touch::tap(player->view(), step.tap);
        if (step.pausedWhileLoading)
            player->btn_pause_play()->click();
        const QString title = QStringLiteral("%1.%2").arg(step.index + 1).arg(tracks.at(step.index).name);
        ASSERT_EQ(player->TracknameLabel()->text(), title);
        EXPECT_EQ(player->lbl_audiofooterTrackname()->text(), title);
        EXPECT_EQ(player->TimerLabel()->text(), notKnown);
        EXPECT_EQ(player->lbl_audiofooterTimer()->text(), notKnown);
        advance(kLoadMs - 1);
        EXPECT_EQ(player->TimerLabel()->text(), notKnown);
        advance(1);
        EXPECT_EQ(player->TimerLabel()->text(), step.timeOnceLoaded);
        EXPECT_EQ(player->lbl_audiofooterTimer()->text(), step.timeOnceLoaded);
        EXPECT_EQ(player->isPlaying(), !step.pausedWhileLoading);
        advance(3000);
    }
}

// The footer lies on the window over every screen, right over the foot of a tutorial's "Ok, Got
// It" button: while a tutorial shows, whichever came first, the footer gives way to it, so that a
// finger on the button's lower part takes the next step; once the tutorial has gone, it is back.
TEST_F(AudioPlayerScreenTest, FooterGivesWayToATutorialsButton)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    const struct {
        const char *name;
        // Lays a screen with a tutorial on the page tree, the footer on the window; answers it.
        std::function<platform::ViewController *()> showTutorial;
        int steps[2];
    } cases[] = {
        {"the routine's tutorial, then the footer",
         [&]() -> platform::ViewController * {
             defaults->setBool(qv::preferenceKey::RoutineTutorialShown, false);
             openClass(classId)->syncButton()->click(); // the routine with its tutorial, the player over it
             platform::ViewController *routine = navigation->topViewController();
             controller()->closeAudio();
             return routine;
         },
         {QVRoutineViewController::kTagTutorialOne, QVRoutineViewController::kTagTutorialTwo}},
        {"the footer, then a class screen's tutorial",
         [&]() -> platform::ViewController * {
             showPlayer(tracks)->closeAudio();
             defaults->setBool(qv::preferenceKey::ClassTutorialShown, false);
             return openClass(classIds().at(1));
         },
         {QVClassViewController::kTagTutorialOne, QVClassViewController::kTagTutorialTwo}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<platform::ViewController> screen = c.showTutorial();
        QPointer<QVAudioController> player = controller();
        QPointer<QWidget> bar = footer();
        ASSERT_TRUE(screen && player && bar);
        ASSERT_TRUE(player->isPlaying());
        for (const int step : c.steps) {
            SCOPED_TRACE(step);
            const QList<QWidget *> overlays = platform::subviewsWithTag(screen->view(), step);
            ASSERT_EQ(overlays.size(), 1);
            auto *ok = overlays.first()->findChild<platform::Button *>();
            ASSERT_TRUE(ok);
            const QRect okFrame = frameInWindow(ok);
            const QPoint lowerPart(okFrame.center().x(), okFrame.bottom() - 2);
            ASSERT_GE(lowerPart.y(), bar->y()) << "where the footer lies";
            EXPECT_FALSE(bar->isVisibleTo(window.get()));

            Touch::tap(window.get(), lowerPart);
            flushDeletes();
            EXPECT_TRUE(platform::subviewsWithTag(screen->view(), step).isEmpty());
            EXPECT_EQ(player->view()->y(), height + 20) << "the player stays closed";
        }
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->isVisibleTo(window.get()));
        Touch::tap(window.get(), QPoint(160, 540));
        EXPECT_EQ(player->view()->y(), 0) << "the footer brings the player up";

        delegate->setObj_QVAudioController(nullptr);
        delete player.data();
        navigation->setViewControllers({releases}, false);
        flushDeletes();
    }
}

// The class screen's menu and video button hide the footer.
TEST_F(AudioPlayerScreenTest, ClassScreenMenuAndVideoHideTheFooter)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    QPointer<QVClassViewController> screen = openClass(classId);
    QVAudioController *player = showPlayer(tracks);
    player->closeAudio();
    QPointer<QWidget> bar = footer();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisibleTo(window.get()));

    screen->menuButton()->click();
    EXPECT_FALSE(bar->isVisibleTo(window.get()));
    platform::ActionSheet::visibleSheets().first()->clickButton(0);
    EXPECT_TRUE(bar->isVisibleTo(window.get()));

    QList<QVClassViewController::VideoRequest> asked;
    QVClassViewController::setVideoScreenFactory([&](const QVClassViewController::VideoRequest &request) {
        asked.append(request);
        return new platform::ViewController;
    });
    screen->videoButton()->click();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(bar->isVisibleTo(window.get()));
    EXPECT_FALSE(player->isPlaying());
}

// The player's video button opens the current track's video: on Wi-Fi at once, otherwise after
// the member's word; the player closes and the audio pauses.
TEST_F(AudioPlayerScreenTest, VideoButtonOpensTheCurrentTracksVideo)
{
    const QList<Excersises> tracks = downloadTracks(classId, 3);
    QList<QVClassViewController::VideoRequest> asked;
    QVClassViewController::setVideoScreenFactory([&](const QVClassViewController::VideoRequest &request) {
        asked.append(request);
        return new platform::ViewController;
    });
    network->setStatus(platform::NetworkStatusSource::ReachableViaCellular);
    QVAudioController *player = showPlayer(tracks, 1);
    takeTimeline();

    player->videoButton()->click();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("Whoa there!"));
    EXPECT_EQ(alerts().first().buttons, (QStringList{"Play Video", "Cancel"}));
    answerAlert("Cancel");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(player->isPlaying());

    network->setStatus(platform::NetworkStatusSource::ReachableViaWiFi);
    player->videoButton()->click();
    EXPECT_EQ(alerts().size(), 1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().url, QUrl(tracks.at(1).video));
    EXPECT_EQ(asked.first().classId, classId);
    EXPECT_EQ(asked.first().trackIndex, 1);
    EXPECT_EQ(asked.first().caption, "2." + tracks.at(1).name);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->view()->geometry(), QRect(0, height + 20, 320, height));
    EXPECT_TRUE(navigation->presentedViewController());
    EXPECT_EQ(takeTimeline(), (QStringList{"AUDIO_PAUSE", "AUDIO_PLAYED", "TRACK-PLAY-PAUSED 1"}));
    EXPECT_FALSE(footer());
}

// Another class or track replaces the player: the old one falls silent at once, its timers and
// its end of track never touch the new one, and its footer goes with it.
TEST_F(AudioPlayerScreenTest, AReplacedPlayerNeverTouchesTheNewOne)
{
    const QList<Excersises> tracks = downloadTracks(classId, 3);
    players->setDefaultDuration(10);
    QPointer<QVAudioController> old = showPlayer(tracks, 0);
    QPointer<testsupport::FakeAudioPlayer> oldSound = players->lastPlayer();
    old->closeAudio();
    ASSERT_TRUE(footer());
    advance(4000);
    takeTimeline();

    QPointer<QVAudioController> fresh = showPlayer(tracks, 2);
    ASSERT_NE(fresh, old);
    EXPECT_FALSE(oldSound);
    ASSERT_TRUE(old); // let go later
    EXPECT_FALSE(old->pietimer().isActive());
    EXPECT_FALSE(old->playback().isLabelTimerRunning());
    EXPECT_EQ(takeTimeline(), (QStringList{"CURRENT-TRACK-STOPPED 0", "TRACK-PLAY-STARTED 2"}));
    advance(6000); // when the old track would have ended
    EXPECT_EQ(fresh->current_index(), 2);
    EXPECT_TRUE(takeTimeline().isEmpty());
    flushDeletes();
    EXPECT_FALSE(old);
    EXPECT_FALSE(footer());
    advance(4000);
    EXPECT_EQ(takeTimeline(), (QStringList{"CURRENT-TRACK-STOPPED 2/3", "AUDIO-MINIMIZED", "AUDIO_PLAYED"}));
}

// Sign-out drops the player's sound: it falls silent and its timers stop; the screen stays.
TEST_F(AudioPlayerScreenTest, ReleasedPlayerFallsSilentAndCanPlayAgain)
{
    const QList<Excersises> tracks = downloadTracks(classId, 2);
    QPointer<QVAudioController> player = showPlayer(tracks);
    QPointer<testsupport::FakeAudioPlayer> sound = players->lastPlayer();
    advance(2000);
    takeTimeline();

    player->releaseAudioPlayer();
    EXPECT_FALSE(sound);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->pietimer().isActive());
    EXPECT_FALSE(player->playback().isLabelTimerRunning());
    const QString shown = player->TimerLabel()->text();
    advance(600000);
    EXPECT_EQ(player->TimerLabel()->text(), shown);
    EXPECT_TRUE(takeTimeline().isEmpty());

    player->btn_pause_play()->click();
    letLoad();
    EXPECT_EQ(takeTimeline(), QStringList{"TRACK-PLAY-STARTED 0"});
    EXPECT_TRUE(player->isPlaying());
}

// A missing file: at the first play only the alert; at a change the track that was left stops.
TEST_F(AudioPlayerScreenTest, MissingFileShowsTheAlertAndLeavesThePlayerSilent)
{
    const QList<Excersises> tracks = downloadTracks(classId, 3);
    ASSERT_TRUE(QFile::remove(trackFile(classId, tracks.at(0))));
    ASSERT_TRUE(QFile::remove(trackFile(classId, tracks.at(2))));
    QPointer<QVClassViewController> screen = openClass(classId);
    QVAudioController *player = showPlayer(tracks);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, "File not found");
    EXPECT_EQ(alerts().first().message, "We can not find the file reqeusted, please download the class again. If "
                                        "problem continues contact support.");
    EXPECT_EQ(alerts().first().buttons, QStringList{"Ok"});
    answerAlert("Ok");
    EXPECT_TRUE(delegate->isAudioPlaying());
    EXPECT_EQ(player->playback().state(), ClassPlayback::State::Empty);
    EXPECT_TRUE(player->TracknameLabel()->text().isEmpty());

    player->swipeRight(); // to track 1, which is there: only the index moves
    EXPECT_EQ(player->current_index(), 1);
    player->btn_pause_play()->click();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(indicator(screen, 1), "playing");
    QPointer<testsupport::FakeAudioPlayer> left = players->lastPlayer();

    player->swipeRight(); // to track 2, which is not
    EXPECT_EQ(alerts().size(), 2);
    EXPECT_FALSE(left);
    EXPECT_EQ(player->playback().state(), ClassPlayback::State::Empty);
    EXPECT_EQ(imageOf(player->btn_pause_play()), "btnplay.png");
    EXPECT_EQ(player->TracknameLabel()->text(), "3." + tracks.at(2).name);
    EXPECT_FALSE(player->pietimer().isActive());
    EXPECT_EQ(indicator(screen, 1), "");
    EXPECT_EQ(indicator(screen, 2), "");
}

// The screen asks and goes on; the load answers later. A file that fails its load brings the
// alert of a missing file then; a player replaced while its track loads never starts it.
TEST_F(AudioPlayerScreenTest, ATrackLoadAnsweredAfterTheScreenAsked)
{
    constexpr int kLoadMs = 200;
    const QList<Excersises> tracks = downloadTracks(classId, 2);
    players->setLoadMs(kLoadMs);
    players->failFor(trackFile(classId, tracks.at(0)));
    delegate->showAudioPlayer(classId, 0, tracks);
    QPointer<QVAudioController> player = controller();
    ASSERT_TRUE(player);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(player->TracknameLabel()->text(), "1." + tracks.at(0).name);
    advance(kLoadMs);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, "File not found");
    answerAlert("Ok");
    EXPECT_EQ(player->playback().state(), ClassPlayback::State::Empty);
    EXPECT_EQ(imageOf(player->btn_pause_play()), "btnplay.png");
    takeTimeline();

    // Another track asked for while the first one loads: the first player goes with its screen.
    delegate->showAudioPlayer(classId, 1, tracks);
    QPointer<testsupport::FakeAudioPlayer> replaced = players->lastPlayer();
    QPointer<QVAudioController> first = controller();
    delegate->showAudioPlayer(classId, 0, tracks);
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_FALSE(replaced);
    advance(kLoadMs);
    EXPECT_EQ(alerts().size(), 2) << "the track that failed, asked for again";
    EXPECT_FALSE(takeTimeline().contains("TRACK-PLAY-STARTED 1"));
}

} // namespace
