// The film player on the real platform player (Qt Multimedia on GStreamer), streaming the sample
// server's films over loopback into the turned video item, rendered offscreen and grabbed.
#include "support/FilmPlayerFixture.h"

#include "core/common/UtilityClass.h"
#include "platform/media/QtFilmPlayer.h"
#include "platform/ui/LoaderOverlay.h"
#include "support/PhoneFilm.h"
#include "support/Pictures.h"
#include "support/RealFilmPlayerFactory.h"
#include "support/Touch.h"

#include <QImage>

using namespace filmtest;

namespace {

class RealFilmTest : public FilmPlayerFixture {
protected:
    bool realFilm() const override { return true; }

    platform::QtFilmPlayer *realPlayer(QVVideoPlayerViewController *screen) const
    {
        return screen ? testsupport::qtFilm(screen->moviePlayer()) : nullptr;
    }
    // The film's picture once a frame newer than those seen so far has come.
    QImage nextFrame(platform::QtFilmPlayer *player)
    {
        const int seen = player->framesArrived();
        EXPECT_TRUE(testsupport::waitFor([&] { return player->framesArrived() > seen; }));
        testsupport::runPostedEvents(); // the item repaints from the event loop
        return player->view()->grab().toImage();
    }
    // Whether the white strip along the sample film's foot, which grows with its progress, has
    // reached `y` points down the turned picture (the foot lies along the left edge).
    static bool progressStripReaches(const QImage &picture, int y)
    {
        const QColor c = picture.pixelColor(28, y);
        return c.red() > 220 && c.green() > 220 && c.blue() > 220;
    }
    const int classId = 4001;
};

TEST_F(RealFilmTest, StreamsTheFirstTrackPlaysPausesAndSeeks)
{
    QVVideoPlayerViewController *screen = openFilmFromClassScreen(classId);
    ASSERT_TRUE(screen);
    platform::QtFilmPlayer *player = realPlayer(screen);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->url(), QUrl(storedTracks(classId).first().video));

    // Loaded: the loader goes, the slider takes the film's length, pictures come.
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() > 1.0; }));
    EXPECT_FALSE(UtilityClass::activityIndicatorView()->isShowing());
    EXPECT_NEAR(player->duration(), 24.0, 0.3);
    EXPECT_NEAR(screen->seekBar()->maximumValue(), 24.0, 0.3);
    const QImage first = nextFrame(player);
    EXPECT_EQ(first.size(), QSize(320, 568));
    EXPECT_GT(testsupport::filmSquarePixels(first), 20) << "the film's picture is on screen";
    EXPECT_FALSE(progressStripReaches(first, 300));
    const QImage later = nextFrame(player);
    EXPECT_NE(first, later) << "the picture moves";
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->playBackTimeLabel()->text() == "00:01"; }));

    // Pause holds the position; play goes on from it.
    screen->playAndPauseButton()->click();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return player->playbackState() == platform::FilmPlayer::PlaybackState::Paused; }));
    const double pausedAt = player->currentPlaybackTime();
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_NEAR(player->currentPlaybackTime(), pausedAt, 0.05);
    screen->playAndPauseButton()->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() > pausedAt + 0.3; }));

    // The slider lifted at 15 s moves the film there.
    screen->seekBar()->setValue(15);
    screen->stopSeekingMoviePlayer();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentPlaybackTime() >= 15.0; }));
    EXPECT_LT(player->currentPlaybackTime(), 18.0);
    const QImage afterSeek = nextFrame(player);
    EXPECT_GT(testsupport::filmSquarePixels(afterSeek), 20) << "the picture goes on after the seek";
    EXPECT_TRUE(progressStripReaches(afterSeek, 300)) << "the picture is the film's at 15 s";

    // A block chosen from the menu: the film goes to its start.
    ASSERT_FALSE(screen->arrayBlocks().isEmpty());
    const double blockStart = double(*screen->arrayBlocks().at(1).time);
    screen->showTableView();
    screen->blocksTable()->didSelectRow(1);
    ASSERT_TRUE(testsupport::waitFor([&] {
        const double t = player->currentPlaybackTime();
        return t >= blockStart && t < blockStart + 2.0;
    }));
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(RealFilmTest, TheEndOfTheFilmStopsTheScreenOnIt)
{
    QVVideoPlayerViewController *screen = openFilmFromClassScreen(classId);
    platform::QtFilmPlayer *player = realPlayer(screen);
    ASSERT_TRUE(player);
    ASSERT_TRUE(testsupport::waitFor([&] { return player->duration() > 0 && player->framesArrived() > 0; }));
    player->setCurrentPlaybackTime(player->duration() - 0.8);
    ASSERT_TRUE(testsupport::waitFor([&] { return !eventsNamed("VIDEO_PLAYED").isEmpty(); }));
    EXPECT_EQ(eventsNamed("VIDEO_PLAYED").size(), 1);
    EXPECT_FALSE(screen->isMoviePlaying());
    EXPECT_EQ(screen->playBackTimeLabel()->text(), "00:00");
    EXPECT_EQ(filmScreen(), screen);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(eventsNamed("VIDEO_PLAYED").size(), 1) << "one end, one record";
    EXPECT_TRUE(alerts().isEmpty());
}

// A film of the size a phone records plays to its end without an error: its frames are many
// times the sample films' and must not keep the main thread from the video sink.
TEST_F(RealFilmTest, AFilmOfThePhonesSizePlaysToItsEnd)
{
    static const QByteArray phoneFilm = testsupport::PhoneFilm::make(4);
    ASSERT_FALSE(phoneFilm.isEmpty());
    const Excersises first = storedTracks(classId).first();
    sample::Script film;
    film.body = phoneFilm;
    film.contentType = "video/mp4";
    server->script(server->catalogue().findTrack(int(*first.track_id))->videoPath(), film);

    QVVideoPlayerViewController *screen = openFilmFromClassScreen(classId);
    platform::QtFilmPlayer *player = realPlayer(screen);
    ASSERT_TRUE(player);
    ASSERT_TRUE(testsupport::waitFor([&] { return !eventsNamed("VIDEO_PLAYED").isEmpty(); }, 2 * testsupport::kWaitTimeoutMs));
    EXPECT_TRUE(alerts().isEmpty()) << alerts().first().title.toStdString() << ": " << alerts().first().message.toStdString();
    EXPECT_NEAR(player->duration(), 4.0, 0.2);
    EXPECT_GT(player->framesArrived(), 0) << "the film was seen";
    EXPECT_EQ(filmScreen(), screen);
}

TEST_F(RealFilmTest, ABrokenFilmShowsTheErrorAndTheScreenStays)
{
    const Excersises first = storedTracks(classId).first();
    sample::Script broken;
    broken.status = 200;
    broken.body = QByteArray("RIFF\x10\x00\x00\x00" "AVI LIST", 16) + QByteArray(8000, '\x5a');
    broken.contentType = "video/x-msvideo";
    server->script(server->catalogue().findTrack(int(*first.track_id))->videoPath(), broken);

    QVVideoPlayerViewController *screen = openFilmFromClassScreen(classId);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(testsupport::waitFor([&] { return !alerts().isEmpty(); }));
    EXPECT_EQ(alerts().first().title, "Error");
    EXPECT_FALSE(alerts().first().message.isEmpty());
    EXPECT_EQ(filmScreen(), screen);
    EXPECT_FALSE(screen->isMoviePlaying());
    EXPECT_FALSE(UtilityClass::activityIndicatorView()->isShowing());
}

TEST_F(RealFilmTest, ANetworkChangeWhilePlayingClosesIt)
{
    QVVideoPlayerViewController *screen = openFilmFromClassScreen(classId);
    platform::QtFilmPlayer *player = realPlayer(screen);
    ASSERT_TRUE(player);
    ASSERT_TRUE(testsupport::waitFor([&] { return player->framesArrived() > 0; }));
    QPointer<platform::QtFilmPlayer> film(player);
    network->change(testsupport::FakeNetworkStatusSource::ReachableViaCellular);
    EXPECT_FALSE(filmScreen());
    testsupport::flushDeletes();
    EXPECT_FALSE(film);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_TRUE(eventsNamed("VIDEO_PLAYED").isEmpty());
}

// A server that sends the film's headers and then nothing: the loader does not keep the member
// from the close button for longer than the player's load time-out, which ends the film with
// the error alert.
TEST_F(RealFilmTest, AServerThatSendsNothingAfterTheHeadersLeavesAWayOut)
{
    const Excersises first = storedTracks(classId).first();
    sample::Script silent;
    silent.stallAfterBytesMs = 10 * testsupport::kWaitTimeoutMs; // until the server stops
    server->script(server->catalogue().findTrack(int(*first.track_id))->videoPath(), silent);
    testsupport::RealFilmPlayerFactory::install(1500);

    QVVideoPlayerViewController *screen = openFilmFromClassScreen(classId);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(UtilityClass::activityIndicatorView()->isShowing());
    ASSERT_TRUE(testsupport::waitFor([&] { return !alerts().isEmpty(); }));
    EXPECT_EQ(alerts().first().title, "Error");
    EXPECT_EQ(alerts().first().message, "The film is taking too long to load.");
    EXPECT_FALSE(UtilityClass::activityIndicatorView()->isShowing());
    EXPECT_FALSE(screen->isMoviePlaying());
    answerAlert("OK");

    // A finger on the film brings the bars back if they went, then one on the close button.
    if (screen->isMenusHidden())
        Touch::tap(window.get(), QPoint(160, 300));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->topBar()->x() == 275; }));
    QWidget *close = screen->closeButton();
    Touch::tap(window.get(), close->mapTo(window.get(), close->rect().center()));
    EXPECT_FALSE(filmScreen());
}

} // namespace

// Qt's media statuses as the film's load state: only a stall is one; buffering with enough to go
// on plays.
TEST(QtFilmPlayerLoadState, FollowsQtsMediaStatus)
{
    using platform::FilmPlayer;
    using Status = QMediaPlayer::MediaStatus;
    struct Case {
        Status status;
        std::optional<FilmPlayer::LoadState> state;
    };
    const FilmPlayer::LoadState ready = FilmPlayer::LoadStatePlayable | FilmPlayer::LoadStatePlaythroughOK;
    for (const Case &c : {
             Case{QMediaPlayer::NoMedia, FilmPlayer::LoadStateUnknown},
             Case{QMediaPlayer::LoadingMedia, FilmPlayer::LoadStateUnknown},
             Case{QMediaPlayer::LoadedMedia, ready},
             Case{QMediaPlayer::BufferingMedia, FilmPlayer::LoadStatePlayable},
             Case{QMediaPlayer::BufferedMedia, ready},
             Case{QMediaPlayer::StalledMedia, FilmPlayer::LoadStateStalled},
             Case{QMediaPlayer::EndOfMedia, std::nullopt},  // told as the end of the film
             Case{QMediaPlayer::InvalidMedia, std::nullopt}, // told as an error
         })
        EXPECT_EQ(platform::QtFilmPlayer::loadStateFor(c.status), c.state) << c.status;
}
