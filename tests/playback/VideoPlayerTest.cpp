// The film player as its openers open it: the class screen's video button, the audio player's
// and the routine screen's, each once for a double tap. What the film screen does once open is
// in FilmScreenTest.
#include "support/FilmPlayerFixture.h"

#include "core/common/UtilityClass.h"
#include "platform/ui/LoaderOverlay.h"
#include "playback/QVRoutineViewController.h"

#include <functional>

using namespace filmtest;

namespace {

// Fixture for every test below: all of them open films of class 4001, and tracks() reads that
// class's stored tracks back from the film fixture's store.
class VideoPlayerTest : public FilmPlayerFixture {
protected:
    const int classId = 4001;

    QList<Excersises> tracks() const { return storedTracks(classId); }
};

TEST_F(VideoPlayerTest, TheClassScreenOpensTheFirstTracksFilmAndItPlays)
{
    QVVideoPlayerViewController *screen = openFilmFromClassScreen(classId);
    ASSERT_TRUE(screen);
    const Excersises first = tracks().first();
    // Exactly one film is asked for, and it is the first track's: the URL comes from videoUrl()
    // applied to that track's track_id.
    EXPECT_EQ(films->requestedUrls(), QList<QUrl>{QUrl(videoUrl(int(*first.track_id)))});
    EXPECT_EQ(screen->currentTrackNo(), 0);
    EXPECT_EQ(screen->playingMovieNameLabel()->text(), "1." + first.name);
    EXPECT_EQ(screen->captionLabel()->text(), "1." + first.name);
    EXPECT_TRUE(screen->isMoviePlaying());
    EXPECT_EQ(screen->playPauseImageName(), "pause-button.png");
    // Until load() reports the film as loaded, the shared loader overlay shows "Loading..." and is
    // turned a quarter.
    EXPECT_TRUE(loaderShowing());
    EXPECT_EQ(UtilityClass::activityIndicatorView()->text(), "Loading...");
    EXPECT_TRUE(UtilityClass::activityIndicatorView()->isQuarterTurned());

    load();
    EXPECT_FALSE(loaderShowing());
    // Once loaded, the seek bar's range ends at the fake player's default duration and the
    // playback timer starts ticking.
    EXPECT_FLOAT_EQ(screen->seekBar()->maximumValue(), float(testsupport::FakeFilmPlayerFactory::kDefaultDuration));
    EXPECT_TRUE(screen->playbackTimer().isActive());
    // After 3150 ms of virtual time the label shows whole seconds, 00:03. The seek bar may be 0.06
    // either side of 3.1, so any value from 3.04 to 3.16 passes.
    advance(3150);
    EXPECT_EQ(screen->playBackTimeLabel()->text(), "00:03");
    EXPECT_NEAR(screen->seekBar()->value(), 3.1, 0.06);
}

TEST_F(VideoPlayerTest, TheAudioPlayersVideoButtonOpensItsCurrentTrack)
{
    // The audio player is shown at index 1 of two downloaded tracks. Names are numbered from 1, so
    // the film screen must show "2." and the second track's own video URL.
    const QList<Excersises> downloaded = downloadTracks(classId, 2);
    delegate->showAudioPlayer(classId, 1, downloaded);
    QPointer<QVAudioController> audio = controller();
    ASSERT_TRUE(audio);
    audio->videoButtonFucn();
    QVVideoPlayerViewController *screen = filmScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->currentTrackNo(), 1);
    EXPECT_EQ(films->lastPlayer()->url(), QUrl(downloaded.at(1).video));
    EXPECT_EQ(screen->playingMovieNameLabel()->text(), "2." + downloaded.at(1).name);
    // Opening the film must leave the audio player no longer playing.
    EXPECT_FALSE(audio->isPlaying());
}

// Two taps on a film button in one turn of the event loop: one film screen, one film streamed,
// and no loader once it plays.
TEST_F(VideoPlayerTest, ADoubleTapOnAFilmButtonOpensOneFilm)
{
    // The downloaded tracks feed both the audio player opener and the routine opener.
    const QList<Excersises> downloaded = downloadTracks(classId, 2);
    struct Opener {
        const char *what;
        std::function<platform::Button *()> button;
    };
    // Each opener brings its screen up and returns the button to tap. The routine opener returns
    // null when the pushed page is not a routine screen, which fails the ASSERT below.
    const QList<Opener> openers{
        {"class screen",
         [&] {
             QVClassViewController *screen = openClass(classId);
             testsupport::runPostedEvents();
             return screen->videoButton();
         }},
        {"audio player",
         [&] {
             delegate->showAudioPlayer(classId, 1, downloaded);
             return controller()->videoButton();
         }},
        {"routine screen",
         [&] {
             navigation->push(ClassPages::routine({*downloaded.at(1).track_id, classId, 1, downloaded}), false);
             auto *routine = qobject_cast<QVRoutineViewController *>(navigation->topViewController());
             return routine ? routine->videoButton() : nullptr;
         }},
    };
    for (const Opener &opener : openers) {
        SCOPED_TRACE(opener.what);
        platform::Button *button = opener.button();
        ASSERT_TRUE(button);
        // The count taken before the taps lets each opener check for exactly one new request,
        // whatever earlier openers asked for.
        const int requested = int(films->requestedUrls().size());
        // Both clicks run before any posted event is processed, so a second film screen or request
        // would come from the same turn of the event loop.
        button->click();
        button->click();
        QVVideoPlayerViewController *screen = filmScreen();
        ASSERT_TRUE(screen);
        EXPECT_EQ(films->requestedUrls().size(), requested + 1);
        testsupport::flushDeletes();
        load();
        EXPECT_FALSE(loaderShowing());
        // Closing the film must not bring the loader back once pending deletes have run.
        screen->closeButton()->click();
        testsupport::flushDeletes();
        EXPECT_FALSE(loaderShowing());
        // Back to the root without animation so the next opener starts from the same place.
        navigation->popToRoot(false);
    }
}

} // namespace
