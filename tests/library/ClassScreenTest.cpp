/*
 * Tests for the class screen: its header, rows and frames, the footer room, the one-time two-step
 * tutorial, the playing indicators driven by player notices, row taps, the look before, during and
 * after a download, and what the sync, video and menu buttons open. Each test opens a screen
 * through the fixture's openClass, then checks widget state, notices, navigation and analytics, or
 * pictures grabbed from the window. Pictures are judged by grey levels: below 110 reads as clear
 * text and above 170 as text under the veil. ClassScreenOpensTest installs routine and video
 * screen factories that record each request, and clears them at teardown.
 */
#include "support/ClassScreenFixture.h"

#include "platform/ui/GifView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"
#include "support/Screenshots.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

using namespace classtest;
using testsupport::colourAt;
using testsupport::ColourNear;
using ::testing::Not;

namespace {

// Gives the tests helpers for frames in root coordinates, posting notices, reading each row's
// indicator and measuring how dark a row's title is drawn.
class ClassScreenTest : public ClassScreenFixture {
protected:
    // Maps the view's top-left corner into the root's coordinates and keeps the view's own size,
    // so frames compare the same way whatever the nesting.
    static QRect frameIn(const QWidget *view, const QWidget *root)
    {
        return QRect(view->mapTo(root, QPoint(0, 0)), view->size());
    }
    void post(const QLatin1String &name, const QVariantMap &object)
    {
        // Delivers the notice through the shared default center, so every cached screen listening
        // for that name receives it.
        platform::NotificationCenter::defaultCenter().post(name, object);
    }
    static QVariantMap playing(int classId, int row)
    {
        // Sends both values as decimal strings, the form these tests use for player notices.
        return {{"classid", QString::number(classId)}, {"currentindex", QString::number(row)}};
    }
    // Which playing indicator each visible row shows: "" / "playing" / "paused".
    static QStringList indicators(QVClassViewController *screen)
    {
        QStringList out;
        for (int row : screen->tblTrackListingTable()->visibleRows()) {
            QVCustomClassCell *cell = screen->visibleCell(row);
            // The now-playing tag is checked first, so a cell carrying both tags reads as
            // "playing".
            out << (cell->indicator(QVCustomClassCell::kTagNowPlaying)
                        ? "playing"
                        : cell->indicator(QVCustomClassCell::kTagPaused) ? "paused" : "");
        }
        return out;
    }
    // The darkest grey of a row's title in a picture of the window: faint under the veil.
    int titleGrey(const QImage &shot, QVClassViewController *screen, int row) const
    {
        QVCustomClassCell *cell = screen->visibleCell(row);
        // Returns -1 when the row has no visible cell; the callers' "greater than 170" checks then
        // fail instead of passing by chance.
        return cell ? testsupport::darkestGrey(shot, frameIn(cell->lbl_TrackTitle(), window.get())) : -1;
    }
};

TEST_F(ClassScreenTest, HeaderAndRowsShowTheStoredClass)
{
    const int classId = classIds().at(0);
    const sample::WorkoutClass &aClass = sampleClass(classId);
    QPointer<QVClassViewController> screen = openClass(classId);
    QWidget *root = screen->view();

    EXPECT_EQ(screen->lblClassType()->text(), aClass.name);
    const Classes stored =
        CoreDataManager::instance().findWhere<Classes>(StoreFilter::equals("id", QString::number(classId))).first();
    const qint64 total = *stored.total_time;
    // The header counts the class's tracks and splits the stored total seconds into minutes and
    // seconds; for 6 tracks and 754 seconds the expected text is "6 Songs - 12:34".
    EXPECT_EQ(screen->lblTitleName()->text(), QString::asprintf("%d Songs - %02d:%02d", int(aClass.trackIds.size()),
                                                                 int(total / 60), int(total % 60)));
    EXPECT_EQ(frameIn(screen->syncButton(), root).topLeft(), QPoint(110, 122));
    EXPECT_EQ(frameIn(screen->videoButton(), root), QRect(160, 122, 50, 50));
    // The video button already has its 50×50 frame but stays hidden until the class is complete.
    EXPECT_FALSE(screen->videoButton()->isVisibleTo(root));
    EXPECT_EQ(frameIn(screen->vwBorderForDownloader(), root), QRect(110, 122, 46, 46));
    EXPECT_EQ(frameIn(screen->imgvwClassImage(), root), QRect(12, 70, 74, 110));
    // The table spans the full 320 width from y 190, with a height of 378, so its bottom edge is
    // at 568.
    EXPECT_EQ(screen->tblTrackListingTable()->geometry(), QRect(0, 190, 320, 568 - 190));

    // Rows in ascending track id, with number, name, sub-title and mm:ss; all veiled.
    const QList<int> tracks = trackIds(classId);
    // The screen must hold one entry per track, or indexing tracks by row below would be
    // meaningless.
    ASSERT_EQ(screen->arrayTracks().size(), tracks.size());
    for (int row : screen->tblTrackListingTable()->visibleRows()) {
        const sample::Track *track = server->catalogue().findTrack(tracks.at(row));
        QVCustomClassCell *cell = screen->visibleCell(row);
        // Row numbers start at 1, so row 0 shows "1".
        EXPECT_EQ(cell->lbl_TrackCount()->text(), QString::number(row + 1));
        EXPECT_EQ(cell->lbl_TrackTitle()->text(), track->name);
        EXPECT_EQ(cell->lbl_TrackSubTitle()->text(), track->title);
        EXPECT_EQ(cell->lbl_TrackDuration()->text(),
                  QString::asprintf("%02d:%02d", track->seconds / 60, track->seconds % 60));
        // No track file is written in this test, so every row is expected under its overlay.
        EXPECT_TRUE(cell->vw_OverLayView()->isVisibleTo(cell));
    }
    // CLASS_VIEWED once per screen, not at each opening.
    const auto viewed = [&] {
        // Counts only CLASS_VIEWED calls, ignoring any other analytics the screen records.
        return std::count_if(analytics->calls().begin(), analytics->calls().end(),
                             [](const auto &call) { return call.name == QStringLiteral("CLASS_VIEWED"); });
    };
    EXPECT_EQ(viewed(), 1);
    // Popping and pushing the same screen again must not record a second view.
    navigation->pop(false);
    navigation->push(screen, false);
    EXPECT_EQ(viewed(), 1);
    // The first recorded call is expected to carry the class id as a string.
    EXPECT_EQ(analytics->calls().first().properties.value("id"), QString::number(classId));
}

TEST_F(ClassScreenTest, TableLeavesRoomForThePlayingFooter)
{
    // A fake player reporting playing gives the screen a reason to leave footer room when it lays
    // out.
    auto *fake = new FakeAudioPlayer;
    fake->playing = true;
    player = fake;
    delegate->setObj_QVAudioController(fake);
    QPointer<QVClassViewController> screen = openClass(classIds().at(0));
    // QRect::bottom is top + height - 1, so one is added; with the player playing the table stops
    // 38 pixels short, at 530.
    EXPECT_EQ(screen->tblTrackListingTable()->geometry().bottom() + 1, 568 - 38);
    fake->playing = false;
    // With the fake no longer playing, the minimize notice makes the screen give the table back
    // its full height to 568.
    platform::NotificationCenter::defaultCenter().post(qv::notification::AudioMinimized, QVariant());
    EXPECT_EQ(screen->tblTrackListingTable()->geometry().bottom() + 1, 568);
}

TEST_F(ClassScreenTest, TutorialShowsOncePerInstallationInTwoSteps)
{
    // Clears the stored flag so this opening is the first one the screen sees.
    platform::UserDefaults::shared().setBool(QStringLiteral("CLASS-TUTORIAL-SHOWN"), false);
    QPointer<QVClassViewController> screen = openClass(classIds().at(0));
    QWidget *root = screen->view();
    // The flag is set as soon as the screen opens, before either step is dismissed.
    EXPECT_TRUE(platform::UserDefaults::shared().boolForKey(QStringLiteral("CLASS-TUTORIAL-SHOWN")));
    ASSERT_EQ(platform::subviewsWithTag(root, QVClassViewController::kTagTutorialOne).size(), 1);
    // Saved now, while step one covers the screen, for the colour checks further down.
    const QImage stepOne = testsupport::screenshot(window.get(), "class-tutorial");

    // Looks up the overlay by tag and returns its "Ok, Got It" button, or nullptr when the overlay
    // is gone, so the ASSERTs guard each click.
    auto okButton = [&](int tag) -> platform::Button * {
        QWidget *overlay = platform::subviewsWithTag(root, tag).value(0);
        if (!overlay)
            return nullptr;
        for (auto *button : overlay->findChildren<platform::Button *>())
            if (button->title() == QStringLiteral("Ok, Got It"))
                return button;
        return nullptr;
    };
    ASSERT_TRUE(okButton(QVClassViewController::kTagTutorialOne));
    okButton(QVClassViewController::kTagTutorialOne)->click();
    // Dismissing step one removes its overlay before step two is checked.
    EXPECT_TRUE(platform::subviewsWithTag(root, QVClassViewController::kTagTutorialOne).isEmpty());
    ASSERT_TRUE(okButton(QVClassViewController::kTagTutorialTwo));
    okButton(QVClassViewController::kTagTutorialTwo)->click();
    EXPECT_TRUE(platform::subviewsWithTag(root, QVClassViewController::kTagTutorialTwo).isEmpty());

    // The first step darkened the list and showed the sync button, as the screen draws it, above the dark.
    const QImage plain = window->grab().toImage();
    // A point 8 across and 25 down inside the sync button, in window coordinates, so it can be
    // sampled in both pictures.
    const QPoint sync = screen->syncButton()->mapTo(window.get(), QPoint(8, 25));
    const QPoint list(160, 450);
    // The list area is bright (grey above 200) without the tutorial and dark (below 60) under step
    // one.
    EXPECT_GT(qGray(colourAt(plain, list).rgb()), 200);
    EXPECT_LT(qGray(colourAt(stepOne, list).rgb()), 60);
    // Under step one the sync button keeps its own colours, within 12 of the plain picture,
    // because it is drawn above the dark layer.
    EXPECT_THAT(colourAt(stepOne, sync), ColourNear(colourAt(plain, sync), 12));

    // The flag now set, another class's screen opens without the tutorial.
    QPointer<QVClassViewController> second = openClass(classIds().at(1));
    EXPECT_TRUE(platform::subviewsWithTag(second->view(), QVClassViewController::kTagTutorialOne).isEmpty());
}

// Play, pause, next, stop; two cached screens, only the playing class's list shows anything.
TEST_F(ClassScreenTest, PlayingIndicatorsFollowTheAudioPlayersNotices)
{
    const int first = classIds().at(0);
    const int second = classIds().at(1);
    // Opening the second class and popping it leaves its screen cached but not shown, so it must
    // ignore notices for the first class.
    QPointer<QVClassViewController> b = openClass(second);
    navigation->pop(false);
    QPointer<QVClassViewController> a = openClass(first);
    // At least two visible rows are needed, since the notices below move the indicator to row 1.
    const int rows = int(a->tblTrackListingTable()->visibleRows().size());
    ASSERT_GE(rows, 2);
    auto expected = [&](int row, const QString &what) {
        // Builds the expected per-row list: all empty, except one row set to the given text; a
        // negative row leaves all empty.
        QStringList out(rows, QString());
        if (row >= 0)
            out[row] = what;
        return out;
    };

    post(qv::notification::TrackPlayStarted, playing(first, 0));
    EXPECT_EQ(indicators(a), expected(0, "playing"));
    EXPECT_TRUE(a->isMediaPlaying());
    EXPECT_FALSE(b->isMediaPlaying());
    EXPECT_EQ(indicators(b), expected(-1, ""));

    post(qv::notification::TrackPlayPaused, playing(first, 0));
    EXPECT_EQ(indicators(a), expected(0, "paused"));

    // The change notice moves the playing indicator to row 1 and the screen's current track number
    // to 1.
    post(qv::notification::CurrentTrackChanged, {{"classid", QString::number(first)}, {"trackid", 1}, {"currentindex", "1"}});
    EXPECT_EQ(indicators(a), expected(1, "playing"));
    EXPECT_EQ(a->currentTrackNumber(), 1);

    // This notice uses its own key names; the indicators clear and playing stops, but the current
    // track number is kept.
    post(qv::notification::CurrentTrackStopped, {{"CLASS-ID", QString::number(first)}, {"CURRENT-TRACK-ID", "1"}});
    EXPECT_EQ(indicators(a), expected(-1, ""));
    EXPECT_FALSE(a->isMediaPlaying());
    EXPECT_EQ(a->currentTrackNumber(), 1);

    // A notice for a class with no cached screen changes nothing.
    post(qv::notification::TrackPlayStarted, playing(424242, 0));
    EXPECT_EQ(indicators(a), expected(-1, ""));
    // Shown again, the screen draws what the notices left.
    post(qv::notification::TrackPlayStarted, playing(first, 1));
    // The start notice arrives first; popping and pushing back then shows row 1 playing from the
    // state the notice left.
    navigation->pop(false);
    navigation->push(a, false);
    EXPECT_EQ(indicators(a), expected(1, "playing"));
}

TEST_F(ClassScreenTest, RowTapOpensOnlyStoredTracks)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // Only the first track is written to the class folder, and the network is set unreachable so
    // any download attempt fails.
    ASSERT_TRUE(platform::Files::writeAtomically(folder(classId) + "/" + QString::number(tracks.at(0)), "x"));
    network->setStatus(platform::NetworkStatusSource::NotReachable);
    QPointer<QVClassViewController> screen = openClass(classId);

    // Row 1 has no file, so the screen stays on top and one alert reports the failed download.
    screen->didSelectRowAtIndexPath(1); // not stored: the download is tried, nothing opens
    EXPECT_EQ(navigation->topViewController(), screen.data());
    EXPECT_EQ(alerts().size(), 1);
    screen->didSelectRowAtIndexPath(0);
    // Row 0 has its file, so tapping it pushes another screen on top.
    EXPECT_NE(navigation->topViewController(), screen.data());
}

// The screen as the member sees it through a download: veiled rows and the sync button before;
// the stored rows clear and the turning indicators during; every row clear, the music and video
// buttons and the playing row after.
TEST_F(ClassScreenTest, PicturesBeforeDuringAndAfterADownload)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // A two-coloured picture, with a blue block on red, gives the background view something to
    // draw from.
    QImage picture(240, 360, QImage::Format_RGB32);
    picture.fill(QColor(200, 80, 60));
    {
        QPainter painter(&picture);
        painter.fillRect(40, 60, 160, 240, QColor(40, 60, 140));
    }
    delegate->setImg_bgAudioPlayer(picture);
    // Track 1 is served at 60000 bytes a second so the test can catch the screen mid-download.
    server->script(audioPath(tracks.at(1)), sample::Script{.bytesPerSecond = 60000});
    QPointer<QVClassViewController> screen = openClass(classId);
    // Waits until the background view holds an image, so the "before" picture includes it.
    ASSERT_TRUE(waitFor([&] { return !screen->imgvw_BackgroundImg()->image().isNull(); })); // the blurred picture
    const QPoint sync = screen->syncButton()->mapTo(window.get(), QPoint(8, 25));
    const QPoint video = screen->videoButton()->mapTo(window.get(), QPoint(8, 25));
    const QImage before = testsupport::screenshot(window.get(), "class-before");
    const int rows = int(screen->tblTrackListingTable()->visibleRows().size());
    ASSERT_GE(rows, 3);
    for (int row = 0; row < rows; ++row)
        EXPECT_GT(titleGrey(before, screen, row), 170) << "veiled row " << row;
    EXPECT_FALSE(screen->videoButton()->isVisibleTo(screen->view()));

    screen->syncButton()->click();
    // Waits until the second track is the one downloading and more than 20% of it has arrived.
    ASSERT_TRUE(waitFor([&] { return screen->currentDownLoadingIndex() == 1 && screen->percentageDownLoaded() > 0.2; }));
    auto *cell = screen->visibleCell(1);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->indicator(QVCustomClassCell::kTagDownloadIndicator));
    // While a row downloads, its spinning indicator shows and its duration label is hidden.
    EXPECT_FALSE(cell->lbl_TrackDuration()->isVisibleTo(cell));
    EXPECT_TRUE(screen->vwBorderForDownloader()->isVisibleTo(screen->view()));
    // During the download the bordered downloader view replaces the sync button.
    EXPECT_FALSE(screen->syncButton()->isVisibleTo(screen->view()));
    const QImage during = testsupport::screenshot(window.get(), "class-during");
    // Row 0 is already stored by now and draws clear, while row 1, still arriving, stays veiled.
    EXPECT_LT(titleGrey(during, screen, 0), 110) << "the stored track";
    EXPECT_GT(titleGrey(during, screen, 1), 170) << "the track on its way";

    // Everything stored, the start notice marks row 0 playing before the last picture is taken.
    ASSERT_TRUE(waitFor([&] { return screen->isAllTracksDownLoaded(); }));
    post(qv::notification::TrackPlayStarted, playing(classId, 0));
    const QImage after = testsupport::screenshot(window.get(), "class-after");
    for (int row = 0; row < rows; ++row)
        EXPECT_LT(titleGrey(after, screen, row), 110) << "stored row " << row;
    EXPECT_EQ(indicators(screen).value(0), "playing");
    // The sync button has become the music button, of the video button's colour.
    EXPECT_TRUE(screen->videoButton()->isVisibleTo(screen->view()));
    // The sync button's pixel now matches the video button's colour within 12 and differs from the
    // "before" colour by more than 40.
    EXPECT_THAT(colourAt(after, sync), ColourNear(colourAt(after, video), 12));
    EXPECT_THAT(colourAt(after, sync), Not(ColourNear(colourAt(before, sync), 40)));
}

// The darkest grey the member sees where the label lies on screen.
int darkestGreyOver(const QWidget *label, platform::Window *window)
{
    // Grabs a fresh picture of the window on each call, so it reflects the screen as it is drawn
    // at that moment.
    return testsupport::darkestGrey(window->grab().toImage(), QRect(label->mapTo(window, QPoint(0, 0)), label->size()));
}

TEST_F(ClassScreenTest, VeiledRowsShowTheirLabelsFaintly)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    ASSERT_GE(tracks.size(), 2);
    // The second track is on the device already; the first is not.
    ASSERT_TRUE(QDir().mkpath(folder(classId)));
    QFile onDevice(folder(classId) + "/" + QString::number(tracks.at(1)));
    ASSERT_TRUE(onDevice.open(QIODevice::WriteOnly));
    onDevice.write("audio");
    onDevice.close();

    QPointer<QVClassViewController> screen = openClass(classId);
    QVCustomClassCell *veiled = screen->visibleCell(0);
    QVCustomClassCell *clear = screen->visibleCell(1);
    ASSERT_TRUE(veiled && clear);
    ASSERT_TRUE(veiled->vw_OverLayView()->isVisibleTo(veiled));
    // The row with its file on the device shows no overlay, while the row without its file does.
    ASSERT_FALSE(clear->vw_OverLayView()->isVisibleTo(clear));

    const auto labels = [](QVCustomClassCell *cell) {
        return QList<QLabel *>{cell->lbl_TrackCount(), cell->lbl_TrackTitle(), cell->lbl_TrackSubTitle(),
                               cell->lbl_TrackDuration()};
    };
    const QStringList names{"number", "title", "sub-title", "duration"};
    for (int i = 0; i < names.size(); ++i) {
        // Under four-fifths white the text is light grey: still there, but not white.
        const int underVeil = darkestGreyOver(labels(veiled).at(i), window.get());
        EXPECT_GT(underVeil, 170) << names.at(i).toStdString();
        EXPECT_LT(underVeil, 240) << names.at(i).toStdString();
    }
    EXPECT_LT(darkestGreyOver(clear->lbl_TrackTitle(), window.get()), 110);
    // The track number is checked against a looser bound, 170, than the title's 110.
    EXPECT_LT(darkestGreyOver(clear->lbl_TrackCount(), window.get()), 170);
}

} // namespace

namespace {

// Adds a mini-player footer to the window and a way to store every track of a class, for tests of
// what the screen's buttons open.
class ClassScreenOpensTest : public ClassScreenFixture {
protected:
    void TearDown() override
    {
        // The factories set in the tests capture their locals by reference, so they are cleared
        // before the base teardown runs.
        QVClassViewController::setRoutineScreenFactory({});
        QVClassViewController::setVideoScreenFactory({});
        ClassScreenFixture::TearDown();
    }
    // A mini player's view on the window.
    QWidget *addFooter()
    {
        auto *footer = new QWidget;
        // The footer carries the screen's mini-player tag, and the tests check its visibility as
        // the screen hides and shows it.
        platform::setViewTag(footer, QVClassViewController::kTagMiniPlayer);
        window->addSubview(footer);
        return footer;
    }
    void storeAllTracks(int classId)
    {
        // Writes a file for every track of the class, so the screen counts the class as fully
        // downloaded.
        for (int trackId : trackIds(classId))
            ASSERT_TRUE(platform::Files::writeAtomically(folder(classId) + "/" + QString::number(trackId), "t"));
    }
};

// A complete class: the sync button opens the routine of the first track and the audio player.
TEST_F(ClassScreenOpensTest, SyncButtonOfACompleteClassOpensTheFirstRoutine)
{
    const int classId = classIds().at(0);
    storeAllTracks(classId);
    QList<QVClassViewController::RoutineRequest> asked;
    QVClassViewController::setRoutineScreenFactory([&](const QVClassViewController::RoutineRequest &request) {
        asked.append(request);
        return new platform::ViewController;
    });
    QPointer<QVClassViewController> screen = openClass(classId);
    ASSERT_TRUE(screen->isAllTracksDownLoaded());

    screen->syncButton()->click();
    // One click asks for exactly one routine screen, for track index 0, with the class's full
    // track list.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().trackId, trackIds(classId).first());
    EXPECT_EQ(asked.first().trackIndex, 0);
    EXPECT_EQ(asked.first().classId, classId);
    EXPECT_EQ(asked.first().tracks.size(), trackIds(classId).size());
    // The routine screen is pushed above the class screen, making three controllers on the stack.
    EXPECT_EQ(navigation->viewControllers().size(), 3);
    // The audio player is not asked for at all here.
    EXPECT_EQ(audioRequests(), 0);
}

// Off Wi-Fi the video waits for the member's word; a playing track pauses and the footer hides.
TEST_F(ClassScreenOpensTest, VideoButtonWarnsOffWiFiPausesAudioAndPresentsTheVideo)
{
    const int classId = classIds().at(0);
    storeAllTracks(classId);
    QList<QVClassViewController::VideoRequest> asked;
    QVClassViewController::setVideoScreenFactory([&](const QVClassViewController::VideoRequest &request) {
        asked.append(request);
        return new platform::ViewController;
    });
    auto *fake = new FakeAudioPlayer;
    fake->playing = true;
    player = fake;
    delegate->setObj_QVAudioController(fake);
    QWidget *footer = addFooter();
    // On a cellular connection the video button asks first instead of presenting at once.
    network->setStatus(platform::NetworkStatusSource::ReachableViaCellular);
    QPointer<QVClassViewController> screen = openClass(classId);

    screen->videoButton()->click();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("Whoa there!"));
    EXPECT_EQ(alerts().first().buttons, (QStringList{"Play Video", "Cancel"}));
    // Cancelling neither requests a video nor pauses the fake player.
    answerAlert("Cancel");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(fake->playing);

    screen->videoButton()->click();
    answerAlert("Play Video");
    ASSERT_EQ(asked.size(), 1);
    const sample::Track *first = server->catalogue().findTrack(trackIds(classId).first());
    EXPECT_EQ(asked.first().url, QUrl(server->url(first->videoPath())));
    // The caption puts the row number and a dot before the first track's name, as in "1.Warm Up".
    EXPECT_EQ(asked.first().caption, QStringLiteral("1.") + first->name);
    EXPECT_FALSE(fake->playing);
    // Playing the video pauses the fake player and hides the footer before the video is presented.
    EXPECT_FALSE(footer->isVisibleTo(window.get()));
    EXPECT_TRUE(navigation->presentedViewController());
}

// The class menu hides the mini player while it is up, once the audio player has been used.
TEST_F(ClassScreenOpensTest, ClassMenuHidesTheFooterWhileUp)
{
    QWidget *footer = addFooter();
    // Marks the audio player as used, the condition under which the menu hides the footer.
    delegate->setIsAudioPlaying(true);
    QPointer<QVClassViewController> screen = openClass(classIds().at(0));
    screen->menuButton()->click();
    EXPECT_FALSE(footer->isVisibleTo(window.get()));
    // Choosing the sheet's first button closes the menu, and the footer shows again.
    platform::ActionSheet::visibleSheets().first()->clickButton(0);
    EXPECT_TRUE(footer->isVisibleTo(window.get()));
}

} // namespace
