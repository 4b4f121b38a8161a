// The film screen's frames for both screen heights, and its pictures: controls shown, hidden and
// the blocks menu open, over a real film, saved under /tmp/film-shots/.
#include "support/FilmPlayerFixture.h"

#include "platform/media/QtFilmPlayer.h"

#include <QDir>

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

// Pictures over the real film: the auto-hide first, then a tap brings the bars back.
TEST_P(FilmScreenLayoutTest, Pictures)
{
    time.reset();
    platform::FilmPlayerFactory::install(nullptr);
    const int h = GetParam();
    QVVideoPlayerViewController *screen = openFilmFromClassScreen(4001);
    ASSERT_TRUE(screen);
    auto *player = qobject_cast<platform::QtFilmPlayer *>(screen->moviePlayer());
    ASSERT_TRUE(player);
    const QRect home = screen->topBar()->geometry();
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->topBar()->geometry() == home.translated(50, 0); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return player->framesArrived() > 2; }));
    QDir().mkpath(QStringLiteral("/tmp/film-shots"));
    const auto shoot = [&](const QString &name) {
        testsupport::runPostedEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/film-shots/film-%1-%2.png").arg(h).arg(name)));
    };
    shoot("hidden");
    screen->autoHideTheMenuViews(QPoint(160, h / 2));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen->topBar()->geometry() == home; }));
    screen->seekBar()->setValue(float(player->currentPlaybackTime()));
    shoot("controls");
    screen->menuButton()->click();
    ASSERT_TRUE(screen->isBlocksMenuShown());
    shoot("menu");
}

INSTANTIATE_TEST_SUITE_P(Heights, FilmScreenLayoutTest, ::testing::Values(480, 568),
                         [](const ::testing::TestParamInfo<int> &info) { return "h" + std::to_string(info.param); });

} // namespace
