// The media side prepared ahead: the class screen starts the preparation when it shows, and a
// film asked for before it has finished shows its screen and loader at once and plays once it
// has. The module's warm-up waits at a gate the test opens; its films are the doubles.
#include "support/FilmPlayerFixture.h"

#include "platform/media/PendingFilmPlayer.h"
#include "platform/media/QtMediaModule.h"
#include "support/GatedMediaModule.h"

#include <QThreadPool>

using namespace filmtest;

namespace {

class FilmPreparationTest : public FilmPlayerFixture {
protected:
    void SetUp() override
    {
        FilmPlayerFixture::SetUp();
        if (HasFatalFailure())
            return;
        films = &m_films;
        platform::FilmPlayerFactory::install(nullptr); // the module's films, as the program has
        platform::MediaModule::install(&module);
    }
    void TearDown() override
    {
        module.gate.release(); // a preparation still waiting ends
        QThreadPool::globalInstance()->waitForDone();
        FilmPlayerFixture::TearDown();
        platform::MediaModule::install(&platform::qtMediaModule());
    }

    testsupport::FakeFilmPlayerFactory m_films;
    testsupport::GatedMediaModule module{&m_films};
};

TEST_F(FilmPreparationTest, AFilmAskedForWhileTheMediaSidePreparesShowsAtOnceAndPlaysOnceItIsReady)
{
    QVClassViewController *classScreen = openClass(4001);
    classScreen->view();
    // The class screen, shown, starts the preparation off the main thread.
    ASSERT_TRUE(testsupport::waitFor([&] { return module.warmingUp.load(); }));
    EXPECT_FALSE(platform::MediaModule::isPrepared());

    classScreen->funcVideoButton();
    QVVideoPlayerViewController *screen = filmScreen();
    ASSERT_TRUE(screen) << "the film screen shows at once";
    EXPECT_TRUE(loaderShowing());
    EXPECT_TRUE(screen->isMoviePlaying());
    auto *pending = qobject_cast<platform::PendingFilmPlayer *>(screen->moviePlayer());
    ASSERT_TRUE(pending);
    EXPECT_TRUE(films->requestedUrls().isEmpty()) << "no film is made before the media side is ready";
    EXPECT_TRUE(testsupport::runPostedEvents());
    EXPECT_TRUE(films->requestedUrls().isEmpty());

    module.gate.release();
    ASSERT_TRUE(testsupport::waitFor([&] { return films->lastPlayer() != nullptr; }));
    testsupport::FakeFilmPlayer *film = films->lastPlayer();
    EXPECT_EQ(pending->film(), film);
    EXPECT_EQ(films->requestedUrls(), QList<QUrl>{QUrl(videoUrl(int(*storedTracks(4001).first().track_id)))});
    EXPECT_EQ(film->playbackState(), platform::FilmPlayer::PlaybackState::Playing) << "the play asked before goes on";
    EXPECT_EQ(film->view()->parentWidget(), pending->view()) << "the film's picture lies in the screen's view";
    EXPECT_TRUE(loaderShowing());

    // What the film tells reaches the screen: loaded, the loader goes and the slider takes its length.
    load();
    EXPECT_FALSE(loaderShowing());
    EXPECT_FLOAT_EQ(screen->seekBar()->maximumValue(), float(testsupport::FakeFilmPlayerFactory::kDefaultDuration));
}

} // namespace
