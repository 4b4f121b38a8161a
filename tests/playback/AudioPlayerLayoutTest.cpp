// The audio player's frames and its footer on the 3.5-inch and 4-inch screens, before and from
// system version 7, and pictures of both over the class screen: the pie and the footer's band
// where the frames put them.
#include "support/PlaybackFixture.h"

#include "platform/ui/ImageView.h"
#include "support/Screenshots.h"

using namespace playbacktest;
using testsupport::colourAt;
using testsupport::ColourNear;
using ::testing::Not;

namespace {

// One screen case: `bounds` and `version` are what the device reports, and `footerTop` is the
// expected top of the mini-player bar. Before system 7 the design height is 20 points less than
// the bounds, so 568 bounds give 548.
struct Shape {
    int bounds;       // the device's screen bounds height
    const char *version;
    int h;            // the screen height the design lays out on
    int footerTop;
};

// gtest prints each parameter with this in failure messages, for example "548 points, system 6.1".
void PrintTo(const Shape &shape, std::ostream *out)
{
    *out << shape.h << " points, system " << shape.version;
}

class AudioPlayerLayoutTest : public PlaybackFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // Hands the fixture the current case's bounds and version, so the device it builds reports
    // that screen.
    ScreenShape screenShape() const override { return {GetParam().bounds, QString::fromLatin1(GetParam().version)}; }

    // The view's rectangle in `root`'s coordinates: the top-left is mapped through every parent
    // and the size is kept.
    static QRect frameIn(const QWidget *view, const QWidget *root)
    {
        return QRect(view->mapTo(root, QPoint(0, 0)), view->size());
    }
    QImage shot(const QString &name)
    {
        // Suffixes the picture's name with the shape, for example "audio-player-548-system6.1", so
        // the four cases never share a picture.
        const QString shape = QStringLiteral("-%1-system%2").arg(GetParam().h).arg(QString::fromLatin1(GetParam().version));
        return testsupport::screenshot(window.get(), name + shape);
    }

    const int classId = 4001;
};

TEST_P(AudioPlayerLayoutTest, FullPlayerAndFooterFollowTheScreen)
{
    const Shape shape = GetParam();
    // Only the exact string "7.0" counts as the newer layout.
    const bool modern = QString::fromLatin1(shape.version) == "7.0";
    const int h = shape.h;
    // The device must report the design height, not the bounds, so a 568-bound screen on 6.1
    // reports 548.
    ASSERT_EQ(QVAppDelegate::getDevice().screen_height(), h);
    delegate->setImg_bgAudioPlayer(QImage::fromData(fetch(sampleClass(classId).artworkPath())));
    ASSERT_FALSE(delegate->img_bgAudioPlayer().isNull());
    const QList<Excersises> tracks = downloadTracks(classId);
    QPointer<QVClassViewController> screen = openClass(classId);
    delegate->showAudioPlayer(classId, 1, tracks);
    QVAudioController *player = controller();
    ASSERT_TRUE(player);
    QWidget *root = player->view();
    // Waits for the background to reach the image view, then lets 62 seconds of playback pass, so
    // the timer label shows the duration less 62.
    ASSERT_TRUE(waitFor([&] { return !player->img_bg()->image().isNull(); }));
    advance(62000);

    // Before system 7 the player starts 20 points down, under the status bar. From 7 it starts at
    // 0 and its close and video controls move down instead.
    EXPECT_EQ(root->geometry(), QRect(0, modern ? 0 : 20, 320, h));
    EXPECT_EQ(frameIn(player->img_bg(), root), QRect(0, 0, 320, h));
    EXPECT_EQ(player->img_bg()->contentMode(), platform::ImageView::ContentMode::AspectFill);
    EXPECT_EQ(frameIn(player->closeButton(), root), modern ? QRect(0, 14, 40, 40) : QRect(0, 0, 40, 40));
    EXPECT_EQ(frameIn(player->videoIcon(), root), modern ? QRect(290, 25, 20, 17) : QRect(280, 10, 20, 17));
    EXPECT_EQ(frameIn(player->videoButton(), root), modern ? QRect(290, 25, 40, 40) : QRect(280, 0, 40, 40));
    EXPECT_EQ(frameIn(player->TimerLabel(), root), QRect(0, 60, 320, 250));
    EXPECT_EQ(frameIn(player->classnameLabel(), root), QRect(0, 240, 320, 30));
    EXPECT_EQ(frameIn(player->TracknameLabel(), root), QRect(0, 265, 320, 30));
    // These rows scale with the height, for example 548 × 0.66 = 361.68, which rounds to 362.
    EXPECT_EQ(frameIn(player->borderViewOfPie(), root), QRect(104, qRound(h * 0.66), 112, 112));
    EXPECT_EQ(frameIn(player->pieChartView(), root), QRect(109, qRound(h * 0.66875), 102, 102));
    EXPECT_EQ(frameIn(player->vw_overlay_seeek(), root), QRect(89, qRound(h * 0.627), 142, 142));
    EXPECT_EQ(frameIn(player->btn_pause_play(), root), QRect(131, qRound(h * 0.718), 60, 57));
    if (h == 568) {
        // The ring, pie, seek area and button sit on the points nearest 374.88, 379.85, 356.136, 407.824.
        EXPECT_EQ(player->borderViewOfPie()->y(), 375);
        EXPECT_EQ(player->pieChartView()->y(), 380);
        EXPECT_EQ(player->vw_overlay_seeek()->y(), 356);
        EXPECT_EQ(player->btn_pause_play()->y(), 408);
    }
    // Later views lie over earlier ones; the play button on top.
    const QObjectList children = root->children();
    EXPECT_LT(children.indexOf(player->pieChartView()), children.indexOf(player->vw_overlay_seeek()));
    EXPECT_LT(children.indexOf(player->vw_overlay_seeek()), children.indexOf(player->btn_pause_play()));
    EXPECT_EQ(player->TimerLabel()->font(), platform::Fonts::light(100));
    EXPECT_EQ(player->classnameLabel()->font(), platform::Fonts::din(20));
    // The label counts down: it shows the remaining time, the duration minus the 62 seconds
    // played.
    EXPECT_EQ(player->TimerLabel()->text(), ClassPlayback::minutesAndSeconds(qint64(players->lastPlayer()->duration()) - 62));
    // The pie shows the played quarter of the track, from twelve o'clock clockwise.
    const QImage full = shot("audio-player");
    const QPoint pie = player->pieChartView()->mapTo(window.get(), player->pieChartView()->rect().center());
    const QColor played(72, 156, 160);
    // A point 20 up and 20 right of the centre lies in the quarter from twelve to three and must
    // be within 8 of the played colour. The upper-left and lower-right quarters must differ from
    // it by more than 40.
    EXPECT_THAT(colourAt(full, pie + QPoint(20, -20)), ColourNear(played, 8));
    EXPECT_THAT(colourAt(full, pie + QPoint(-20, -20)), Not(ColourNear(played, 40)));
    EXPECT_THAT(colourAt(full, pie + QPoint(20, 20)), Not(ColourNear(played, 40)));

    player->closeAudio();
    // Closing leaves the mini-player on the window, found by its tag.
    QWidget *bar = window->viewWithTag(QVAudioController::kTagMiniPlayer);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->geometry(), QRect(0, shape.footerTop, 320, 44));
    EXPECT_EQ(frameIn(player->lbl_audiofooterTimer(), bar), QRect(280, 10, 320, 25));
    EXPECT_EQ(frameIn(player->lbl_audiofooterTrackname(), bar), QRect(0, 2, 320, 20));
    EXPECT_EQ(frameIn(player->lbl_audiofooterArtistname(), bar), QRect(0, 19, 320, 19));
    EXPECT_EQ(frameIn(player->btn_audiofooter(), bar), QRect(0, 0, 320, 44));
    // The button is the bar's last child, so it lies over the labels and takes the taps.
    EXPECT_EQ(bar->children().last(), player->btn_audiofooter());
    advance(1000);
    // The class screen's background must have arrived before the picture is taken.
    ASSERT_TRUE(waitFor([&] { return !screen->imgvw_BackgroundImg()->image().isNull(); }));
    // The footer's dark band lies over the foot of the class screen's list.
    const QImage over = shot("audio-footer-over-class");
    // Three points into the bar the grey level must be under 40, and ten points above it over 200.
    EXPECT_LT(qGray(colourAt(over, QPoint(200, shape.footerTop + 3)).rgb()), 40);
    EXPECT_GT(qGray(colourAt(over, QPoint(200, shape.footerTop - 10)).rgb()), 200);
}

// Four cases cover both screen heights before and from system 7.
INSTANTIATE_TEST_SUITE_P(Screens, AudioPlayerLayoutTest,
                         ::testing::Values(Shape{568, "7.0", 568, 528}, Shape{568, "6.1", 548, 528},
                                           Shape{480, "7.0", 480, 440}, Shape{480, "6.1", 460, 440}),
                         [](const ::testing::TestParamInfo<Shape> &info) {
                             // The dot is removed from the version because test names take no
                             // dots, giving names such as "Height548System61".
                             return "Height" + std::to_string(info.param.h) + "System"
                                    + QString::fromLatin1(info.param.version).remove('.').toStdString();
                         });

} // namespace
