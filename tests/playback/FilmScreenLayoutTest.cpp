// The film screen's frames for both screen heights, and what shows over a real film with the
// bars hidden, the bars shown and the blocks menu open.
#include "support/FilmPlayerFixture.h"

#include "platform/media/QtFilmPlayer.h"
#include "support/Pictures.h"
#include "support/RealFilmPlayerFactory.h"

using namespace filmtest;

namespace {

class FilmScreenLayoutTest : public FilmPlayerFixture, public ::testing::WithParamInterface<int> {
protected:
    ScreenShape screenShape() const override { return {GetParam(), QStringLiteral("7.0")}; }
};

TEST_P(FilmScreenLayoutTest, FramesFollowTheScreenHeight)
{
    const int h = GetParam();
    const bool tall = h >= 548;
    QVVideoPlayerViewController *screen = openFilmFromClassScreen(4001);
    ASSERT_TRUE(screen);
    load();
    EXPECT_EQ(screen->view()->size(), QSize(320, h));
    EXPECT_EQ(screen->moviePlayer()->view()->geometry(), QRect(0, 0, 320, h));
    EXPECT_EQ(screen->bottomBar()->geometry(), QRect(0, 0, 45, h + 50));
    EXPECT_EQ(screen->topBar()->geometry(), QRect(275, 0, 45, h + 50));
    // Turned controls: the frames are the boxes after the quarter turn.
    EXPECT_EQ(screen->rewindButton()->geometry(), QRect(0, -5, 40, 50));
    EXPECT_EQ(screen->playAndPauseButton()->geometry(), QRect(0, 40, 40, 50));
    EXPECT_EQ(screen->forwardButton()->geometry(), QRect(0, 85, 40, 50));
    EXPECT_EQ(screen->closeButton()->geometry(), QRect(3, -5, 40, 50));
    EXPECT_EQ(screen->menuButton()->geometry(), tall ? QRect(-5, 520, 50, 40) : QRect(-5, 430, 50, 40));
    EXPECT_EQ(screen->seekBar()->geometry(), tall ? QRect(9, 137, 23, 350) : QRect(10, 137, 23, 270));
    EXPECT_EQ(screen->playBackTimeLabel()->geometry(), tall ? QRect(-10, 510, 60, 50) : QRect(-10, 420, 60, 50));
    EXPECT_TRUE(screen->seekBar()->isQuarterTurned());
}

// Over the real film: once the bars slid away the film shows where they were; back, they darken
// it to 30 % (black at 0.7); the blocks menu covers it in teal.
TEST_P(FilmScreenLayoutTest, OverTheRealFilmTheBarsDarkenItAndTheMenuCoversIt)
{
    time.reset();
    platform::FilmPlayerFactory::install(nullptr);
    const int h = GetParam();
    QVVideoPlayerViewController *screen = openFilmFromClassScreen(4001);
    ASSERT_TRUE(screen);
    auto *player = testsupport::qtFilm(screen->moviePlayer());
    ASSERT_TRUE(player);
    const QRect home = screen->topBar()->geometry();
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->topBar()->geometry() == home.translated(50, 0); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return player->framesArrived() > 2; }));
    // Paused, the picture holds still between the grabs.
    screen->playAndPauseButton()->click();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return player->playbackState() == platform::FilmPlayer::PlaybackState::Paused; }));
    const auto shown = [&] {
        testsupport::runPostedEvents();
        return window->grab().toImage();
    };
    const QImage film = player->view()->grab().toImage();
    const QImage hidden = shown();

    // Points clear of the bars' controls: low in the bottom bar, between the title and the
    // blocks-menu button in the top bar.
    QWidget *view = screen->view();
    const QList<QPoint> inBars{QPoint(10, h - 4), QPoint(297, 424)};
    for (const QPoint &p : inBars) {
        const QColor picture = film.pixelColor(p * film.devicePixelRatio());
        EXPECT_GT(picture.value(), 60) << "the film's picture is not black";
        EXPECT_TRUE(testsupport::coloursNear(testsupport::shownAt(hidden, view, p), picture)) << p.x();
    }

    screen->autoHideTheMenuViews(QPoint(160, h / 2));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->topBar()->geometry() == home; }));
    const QImage withBars = shown();
    for (const QPoint &p : inBars) {
        const QColor picture = film.pixelColor(p * film.devicePixelRatio());
        const QColor darkened = QColor::fromRgbF(picture.redF() * 0.3, picture.greenF() * 0.3, picture.blueF() * 0.3);
        EXPECT_TRUE(testsupport::coloursNear(testsupport::shownAt(withBars, view, p), darkened)) << p.x();
    }

    screen->menuButton()->click();
    ASSERT_TRUE(screen->isBlocksMenuShown());
    const QImage withMenu = shown();
    for (const QPoint &p : inBars + QList<QPoint>{QPoint(155, 350)})
        EXPECT_TRUE(testsupport::coloursNear(testsupport::shownAt(withMenu, view, p), QColor(72, 156, 160))) << p.x();
}

// 'h' is a char: a literal string before the temporary makes GCC 12 at -O3 warn of a copy overlap.
INSTANTIATE_TEST_SUITE_P(Heights, FilmScreenLayoutTest, ::testing::Values(480, 568),
                         [](const ::testing::TestParamInfo<int> &info) { return 'h' + std::to_string(info.param); });

} // namespace
