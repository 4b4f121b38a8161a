// The routine screen: opened from the class screen's track rows through the routine factory the
// application installs; its steps in their order, block ends and times; following the audio
// player of its own class only; its music and video buttons; its tutorial; its look.
#include "support/PlaybackFixture.h"

#include "playback/QVRoutineCell.h"
#include "playback/QVRoutineViewController.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"
#include "support/Screenshots.h"
#include "support/Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <tuple>

using namespace playbacktest;
using testsupport::colourAt;
using testsupport::ColourNear;

namespace {

constexpr int kOwnClass = 9001;      // a class of programme 99, stored by the test
constexpr int kStepsTrack = 9101;    // its track whose steps the answer lists out of order
constexpr int kLongTrack = 9102;     // 200 steps, every seventh the end of a block
constexpr int kEmptyTrack = 9103;    // no steps

class RoutineScreenTest : public PlaybackFixture {
protected:
    void TearDown() override
    {
        ClassPages::setVideoFactory({});
        PlaybackFixture::TearDown();
    }

    // Stores class kOwnClass (programme 99) with its three tracks; the steps of kStepsTrack are
    // listed in the answer in the order of `steps`.
    QList<Excersises> storeOwnClass(const QJsonArray &steps)
    {
        QJsonArray longSteps;
        for (int i = 0; i < 200; ++i)
            longSteps.append(QJsonObject{{"id", 50000 + i},
                                         {"music_time", i * 10},
                                         {"exercise", QStringLiteral("exercise %1").arg(i)},
                                         {"block_reference", i % 7 == 6 ? "Block_end" : ""}});
        const QJsonArray routines{
            QJsonObject{{"track_id", kStepsTrack}, {"name", "Warm-up"}, {"track_title", "First song"},
                        {"video", "http://127.0.0.1:9/v/9101.mp4"}, {"steps", steps}},
            QJsonObject{{"track_id", kLongTrack}, {"name", "Long"}, {"track_title", "Second song"}, {"steps", longSteps}},
            QJsonObject{{"track_id", kEmptyTrack}, {"name", "Empty"}, {"track_title", "Third song"}}};
        const QJsonObject answer{
            {"releases", QJsonArray{QJsonObject{
                             {"id", 99}, {"list", QJsonArray{QJsonObject{{"id", kOwnClass}, {"routines", routines}}}}}}}};
        const MappingResult mapped = ObjectMapper(CoreDataManager::sharedInstance())
                                         .mapReleases(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        EXPECT_TRUE(mapped.success) << qPrintable(mapped.error);
        return storedTracks(kOwnClass);
    }

    // What the class screen does: the routine page of the request, pushed.
    QVRoutineViewController *pushRoutine(qint64 trackId, qint64 aClass, int index, const QList<Excersises> &tracks)
    {
        platform::ViewController *page = ClassPages::routine({trackId, aClass, index, tracks});
        navigation->push(page, false);
        return routineOnTop();
    }
    // The class screen of `classId` on the page tree, and the routine its track row `row` opened.
    QVRoutineViewController *openFromTrackRow(int row)
    {
        classScreen = openClass(classId);
        classScreen->didSelectRowAtIndexPath(row);
        return routineOnTop();
    }
    QVRoutineViewController *routineOnTop() const
    {
        return qobject_cast<QVRoutineViewController *>(navigation->topViewController());
    }
    static QVRoutineCell *cellAt(QVRoutineViewController *routine, int row)
    {
        return qobject_cast<QVRoutineCell *>(routine->tbl_routine()->cellAt(row));
    }
    static QStringList exercisesShown(QVRoutineViewController *routine)
    {
        QStringList out;
        for (int row : routine->tbl_routine()->visibleRows())
            out << cellAt(routine, row)->lbl_excersise()->text();
        return out;
    }
    static QStringList exercisesOf(const QList<Steps> &steps)
    {
        QStringList out;
        for (const Steps &step : steps)
            out << step.exercise;
        return out;
    }
    QWidget *footer() const { return window->viewWithTag(QVAudioController::kTagMiniPlayer); }

public:
    // What the screen shows: the track index, its id and the two labels.
    struct Shown {
        int index;
        qint64 trackId;
        QString name;
        QString title;
        bool operator==(const Shown &) const = default;
    };

protected:
    static Shown shown(QVRoutineViewController *routine)
    {
        return {routine->currentTrackNumber(), routine->intcurrentTrackId(), routine->lbl_ClassName()->text(),
                routine->lbl_TrackName()->text()};
    }
    static Shown track(const QList<Excersises> &tracks, int index)
    {
        const Excersises &t = tracks.at(index);
        return {index, *t.track_id, t.name, t.track_title};
    }
    static void postTrackChanged(const QVariantMap &object)
    {
        platform::NotificationCenter::defaultCenter().post(qv::notification::CurrentTrackChanged, object);
    }
    QVariantMap changedTo(const QList<Excersises> &tracks, int index) const
    {
        return {{"classid", QString::number(classId)}, {"trackid", QVariant::fromValue(*tracks.at(index).track_id)},
                {"currentindex", QString::number(index)}};
    }

    const int classId = 4001;
    QPointer<QVClassViewController> classScreen;
};

void PrintTo(const RoutineScreenTest::Shown &s, std::ostream *out)
{
    *out << "index " << s.index << ", track " << s.trackId << " \"" << s.name.toStdString() << "\" / \""
         << s.title.toStdString() << '"';
}

// A track row of the class screen opens the routine of that track, through the factory the
// application installs: the track, its class, its index and the class's list, its labels and
// steps; the screen is recorded as viewed.
TEST_F(RoutineScreenTest, TrackRowOpensTheRoutineOfThatTrack)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    QVRoutineViewController *routine = openFromTrackRow(2);
    ASSERT_TRUE(routine);
    EXPECT_EQ(shown(routine), track(tracks, 2));
    EXPECT_EQ(routine->intCurrentClassId(), classId);
    EXPECT_EQ(routine->arrayTracks().size(), tracks.size());
    const QList<Steps> steps = QVRoutineViewController::stepsOfTrack(*tracks.at(2).track_id);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(routine->tbl_routine()->rowCount(), steps.size());
    EXPECT_EQ(exercisesShown(routine), exercisesOf(steps).mid(0, routine->tbl_routine()->visibleRows().size()));
    const QList<QVariantMap> viewed = eventsNamed("ROUTINE_VIEWED");
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(viewed.first().value("id"), QString::number(classId));
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    routine->backButton()->click();
    EXPECT_EQ(navigation->topViewController(), classScreen.data());
}

// The store keeps the order of the answer; the routine lists the steps by step id. Each row shows
// its music time as minutes and seconds and ends in a bar when its step ends a block (exactly
// "Block_end"), in dots otherwise.
TEST_F(RoutineScreenTest, StepsShowInStepOrderWithTheirTimesAndBlockEnds)
{
    struct Row {
        int stepId;
        int musicTime;
        const char *blockReference;
        const char *time;
        bool bar;
    };
    const Row rows[] = {
        {1, 0, "Block_end", "00:00", true},   {2, 59, "block_end", "00:59", false},
        {3, 754, "", "12:34", false},         {4, 3600, "Block_end ", "60:00", false},
        {5, 6000, "Block_end", "100:00", true},
    };
    QJsonArray answerOrder;
    for (int i : {4, 2, 0, 3, 1})
        answerOrder.append(QJsonObject{{"id", rows[i].stepId}, {"music_time", rows[i].musicTime},
                                       {"exercise", QStringLiteral("step %1").arg(rows[i].stepId)},
                                       {"reps", "8"}, {"count", "4"}, {"block_reference", rows[i].blockReference}});
    const QList<Excersises> tracks = storeOwnClass(answerOrder);
    ASSERT_EQ(tracks.size(), 3);

    QVRoutineViewController *routine = pushRoutine(kStepsTrack, kOwnClass, 0, tracks);
    ASSERT_TRUE(routine);
    EXPECT_EQ(routine->lbl_ClassName()->text(), "Warm-up");
    EXPECT_EQ(routine->lbl_TrackName()->text(), "First song");
    ASSERT_EQ(routine->tbl_routine()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        QVRoutineCell *cell = cellAt(routine, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(routine->arrayRoutine().at(row).step_id, rows[row].stepId);
        EXPECT_EQ(cell->lbl_excersise()->text(), QStringLiteral("step %1").arg(rows[row].stepId));
        EXPECT_EQ(cell->lbl_musictime()->text(), QLatin1String(rows[row].time));
        EXPECT_EQ(cell->lbl_Reps()->text(), "8");
        EXPECT_EQ(cell->lbl_count()->text(), "4");
        EXPECT_EQ(cell->blockEndBar()->isVisibleTo(cell), rows[row].bar);
        EXPECT_EQ(cell->seperatorimg()->isVisibleTo(cell), !rows[row].bar);
    }

    // A track without steps lists nothing; one the store does not hold shows nothing at all.
    routine = pushRoutine(kEmptyTrack, kOwnClass, 2, tracks);
    EXPECT_EQ(routine->tbl_routine()->rowCount(), 0);
    EXPECT_EQ(routine->lbl_ClassName()->text(), "Empty");
    routine = pushRoutine(424242, kOwnClass, 0, tracks);
    EXPECT_EQ(routine->tbl_routine()->rowCount(), 0);
    EXPECT_EQ(routine->lbl_ClassName()->text(), "");
}

// Scrolling a long routine down and back reuses rows: the bar stays on the rows whose step ends
// a block, and every row shows its own step.
TEST_F(RoutineScreenTest, ScrolledRowsKeepTheirOwnBlockEnds)
{
    const QList<Excersises> tracks = storeOwnClass({});
    QVRoutineViewController *routine = pushRoutine(kLongTrack, kOwnClass, 1, tracks);
    platform::TableView *table = routine->tbl_routine();
    ASSERT_EQ(table->rowCount(), 200);
    QList<int> offsets;
    for (int offset = 0; offset <= table->maximumContentOffset(); offset += 37)
        offsets << offset;
    for (int i = int(offsets.size()) - 1; i >= 0; --i)
        offsets << offsets.at(i);
    int checked = 0;
    for (int offset : offsets) {
        table->setContentOffset(offset);
        for (int row : table->visibleRows()) {
            QVRoutineCell *cell = cellAt(routine, row);
            ASSERT_TRUE(cell);
            ASSERT_EQ(cell->lbl_excersise()->text(), QStringLiteral("exercise %1").arg(row)) << offset;
            ASSERT_EQ(cell->blockEndBar()->isVisibleTo(cell), row % 7 == 6) << row;
            ASSERT_EQ(cell->seperatorimg()->isVisibleTo(cell), row % 7 != 6) << row;
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
    EXPECT_LT(table->findChildren<QVRoutineCell *>().size(), 20) << "rows are reused";
}

// Opened at track 3 while the player plays track 0 of the same class, the routine keeps track 3
// until the player moves on, then follows it; the music button then only shows the same player.
TEST_F(RoutineScreenTest, FollowsTheAudioPlayerOfItsClass)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    ASSERT_GE(tracks.size(), 4);
    players->setDefaultDuration(6);
    QPointer<QVRoutineViewController> routine = openFromTrackRow(3);
    ASSERT_TRUE(routine);

    delegate->showAudioPlayer(classId, 0, tracks);
    QPointer<QVAudioController> player = controller();
    ASSERT_TRUE(player && player->isPlaying());
    EXPECT_EQ(shown(routine), track(tracks, 3));

    advance(6000);
    ASSERT_EQ(player->current_index(), 1);
    EXPECT_EQ(shown(routine), track(tracks, 1));
    EXPECT_EQ(exercisesOf(routine->arrayRoutine()),
              exercisesOf(QVRoutineViewController::stepsOfTrack(*tracks.at(1).track_id)));
    EXPECT_EQ(exercisesShown(routine).first(), routine->arrayRoutine().first().exercise);

    routine->musicButton()->click();
    EXPECT_EQ(controller(), player.data()) << "the player at that class and track is only shown again";
    EXPECT_TRUE(player->isPlaying());
}

// Only a notice of the screen's own class whose index lies in its list, and names the track
// listed there, moves the routine; anything else is ignored.
TEST_F(RoutineScreenTest, IgnoresNoticesOfAnotherClassAndIndexesOutsideItsList)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    QVRoutineViewController *routine = pushRoutine(*tracks.at(3).track_id, classId, 3, tracks);
    const int otherClass = classIds().at(1);
    ASSERT_NE(otherClass, classId);
    const QVariantMap valid = changedTo(tracks, 1);
    auto with = [&](const QString &key, const QVariant &value) {
        QVariantMap object = valid;
        if (value.isValid())
            object.insert(key, value);
        else
            object.remove(key);
        return object;
    };
    const struct {
        const char *name;
        QVariantMap object;
    } ignored[] = {
        {"another class", with("classid", QString::number(otherClass))},
        {"no class", with("classid", QVariant())},
        {"index below the list", with("currentindex", "-1")},
        {"index past the list", with("currentindex", QString::number(tracks.size()))},
        {"index far past the list", with("currentindex", "2147483647")},
        {"index not a number", with("currentindex", "one")},
        {"no index", with("currentindex", QVariant())},
        {"another track at that index", with("trackid", QVariant::fromValue(*tracks.at(2).track_id))},
    };
    for (const auto &notice : ignored) {
        postTrackChanged(notice.object);
        EXPECT_EQ(shown(routine), track(tracks, 3)) << notice.name;
    }

    postTrackChanged(valid);
    EXPECT_EQ(shown(routine), track(tracks, 1));
}

// A routine asked for at an index outside its list offers neither the audio nor the video of a
// track that is not there.
TEST_F(RoutineScreenTest, ButtonsIgnoreAnIndexOutsideTheList)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    QList<ClassPages::VideoRequest> asked;
    ClassPages::setVideoFactory([&](const ClassPages::VideoRequest &request) {
        asked.append(request);
        return new platform::ViewController;
    });
    for (const int index : {-1, int(tracks.size()), 1000}) {
        QVRoutineViewController *routine = pushRoutine(*tracks.at(0).track_id, classId, index, tracks);
        routine->musicButton()->click();
        routine->videoButton()->click();
        EXPECT_FALSE(controller()) << index;
        EXPECT_TRUE(asked.isEmpty()) << index;
    }
}

// The music button on a routine opened at track 2 while the player plays track 0 of the class:
// the player is replaced by one that plays track 2.
TEST_F(RoutineScreenTest, MusicButtonBringsUpThePlayerAtTheShownTrack)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    QVRoutineViewController *routine = openFromTrackRow(2);
    ASSERT_TRUE(routine);
    delegate->showAudioPlayer(classId, 0, tracks);
    QPointer<QVAudioController> first = controller();
    ASSERT_TRUE(first);

    routine->musicButton()->click();
    QVAudioController *player = controller();
    ASSERT_TRUE(player);
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(player->current_index(), 2);
    EXPECT_EQ(player->currentClassId(), QString::number(classId));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(players->lastPlayer()->path(), trackFile(classId, tracks.at(2)));
}

// The film button plays the shown track's video: on Wi-Fi at once, otherwise after the member's
// word; the playing audio pauses and its footer hides; "Cancel" leaves everything as it was.
TEST_F(RoutineScreenTest, FilmButtonOpensTheShownTracksVideo)
{
    const struct {
        const char *name;
        int status;
        const char *answer; // to the alert, or nothing when none may show
        bool presented;
    } cases[] = {
        {"on Wi-Fi", platform::NetworkStatusSource::ReachableViaWiFi, nullptr, true},
        {"on the phone network, played", platform::NetworkStatusSource::ReachableViaCellular, "Play Video", true},
        {"on the phone network, cancelled", platform::NetworkStatusSource::ReachableViaCellular, "Cancel", false},
        {"without network, played", platform::NetworkStatusSource::NotReachable, "Play Video", true},
    };
    const QList<Excersises> tracks = downloadTracks(classId);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new player each time (the same class and track would only show the paused one).
        QVAudioControllerBase *previous = delegate->obj_QVAudioController();
        delegate->setObj_QVAudioController(nullptr);
        delete previous;
        QList<ClassPages::VideoRequest> asked;
        ClassPages::setVideoFactory([&](const ClassPages::VideoRequest &request) {
            asked.append(request);
            return new platform::ViewController;
        });
        network->setStatus(platform::NetworkStatusSource::ReachableViaWiFi);
        delegate->showAudioPlayer(classId, 0, tracks);
        QPointer<QVAudioController> player = controller();
        ASSERT_TRUE(player && player->isPlaying());
        player->closeButton()->click();
        ASSERT_TRUE(footer());
        QVRoutineViewController *routine = pushRoutine(*tracks.at(3).track_id, classId, 3, tracks);
        platform::AlertView::resetRecord();
        network->setStatus(c.status);

        routine->videoButton()->click();
        if (c.answer) {
            ASSERT_EQ(alerts().size(), 1);
            EXPECT_EQ(alerts().first().title, "Whoa there!");
            EXPECT_EQ(alerts().first().message,
                      "We noticed you are not on Wi-Fi. Watching videos may use a good portion of your data plan.");
            EXPECT_EQ(alerts().first().buttons, (QStringList{"Play Video", "Cancel"}));
            answerAlert(c.answer);
        } else {
            EXPECT_TRUE(alerts().isEmpty());
        }
        ASSERT_EQ(asked.size(), c.presented ? 1 : 0);
        EXPECT_EQ(player->isPlaying(), !c.presented);
        EXPECT_EQ(footer()->isVisibleTo(window.get()), !c.presented);
        if (c.presented) {
            EXPECT_EQ(asked.first().url, QUrl(tracks.at(3).video));
            EXPECT_EQ(asked.first().classId, classId);
            EXPECT_EQ(asked.first().trackIndex, 3);
            EXPECT_EQ(asked.first().caption, "4." + tracks.at(3).name);
            EXPECT_TRUE(window->rootViewController()->presentedViewController());
            window->rootViewController()->dismissViewController(false);
        }
        navigation->pop(false);
        flushDeletes();
    }
}

// The first routine screen ever built lays the two steps of its tutorial over itself, one after
// the other; later ones show none.
TEST_F(RoutineScreenTest, TutorialShowsOnTheFirstRoutineOnly)
{
    const QList<Excersises> tracks = downloadTracks(classId);
    platform::UserDefaults::shared().setBool(qv::preferenceKey::RoutineTutorialShown, false);
    QVRoutineViewController *routine = pushRoutine(*tracks.at(0).track_id, classId, 0, tracks);
    QWidget *root = routine->view();
    EXPECT_TRUE(platform::UserDefaults::shared().boolForKey(qv::preferenceKey::RoutineTutorialShown));

    const struct {
        int tag;
        const char *picture;
        QRect pictureFrame;
        const char *button;
        QPoint buttonAt;
    } steps[] = {
        {QVRoutineViewController::kTagTutorialOne, "routine-page1.png", {0, 116, 320, 69}, "musicButtonroutine.png", {215, 65}},
        {QVRoutineViewController::kTagTutorialTwo, "routine-page2.png", {0, 116, 320, 73}, "videoButtonroutine.png", {265, 65}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.picture);
        const QList<QWidget *> overlays = platform::subviewsWithTag(root, step.tag);
        ASSERT_EQ(overlays.size(), 1);
        QWidget *overlay = overlays.first();
        EXPECT_EQ(overlay->geometry(), QRect(0, 0, 320, QVAppShell::getDevice().content_view_height() + 44));
        EXPECT_EQ(root->childAt(200, 300), overlay->childAt(200, 300) ? overlay->childAt(200, 300) : overlay)
            << "the overlay lies on top";
        QMap<QString, QRect> pictures; // those the member sees
        for (auto *image : overlay->findChildren<platform::ImageView *>())
            for (const char *name : {step.picture, step.button})
                if (image->image() == platform::ImageAssets::image(QLatin1String(name)) && image->isVisibleTo(root))
                    pictures.insert(QLatin1String(name), image->geometry());
        EXPECT_EQ(pictures.value(step.picture), step.pictureFrame);
        EXPECT_EQ(pictures.value(step.button).topLeft(), step.buttonAt);
        const QList<platform::Button *> buttons = overlay->findChildren<platform::Button *>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.first()->title(), "Ok, Got It");
        buttons.first()->click();
        testsupport::flushDeletes();
        EXPECT_TRUE(platform::subviewsWithTag(root, step.tag).isEmpty());
    }
    EXPECT_TRUE(platform::subviewsWithTag(root, QVRoutineViewController::kTagTutorialTwo).isEmpty());

    QVRoutineViewController *second = pushRoutine(*tracks.at(1).track_id, classId, 1, tracks);
    EXPECT_TRUE(platform::subviewsWithTag(second->view(), QVRoutineViewController::kTagTutorialOne).isEmpty());
}

// The frames of the screen and of a row on the 3.5-inch and 4-inch screens, and its pictures:
// each step of the tutorial darkens the screen but for the button it speaks of, drawn where it
// lies; without the tutorial the screen shows as it is.
class RoutineLayoutTest : public RoutineScreenTest, public ::testing::WithParamInterface<int> {
protected:
    ScreenShape screenShape() const override { return {GetParam(), QStringLiteral("7.0")}; }
};

TEST_P(RoutineLayoutTest, FramesAndPictures)
{
    const int h = GetParam();
    const QList<Excersises> tracks = downloadTracks(classId);
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(120, 90, 60));
    delegate->setImg_bgAudioPlayer(picture);
    platform::UserDefaults::shared().setBool(qv::preferenceKey::RoutineTutorialShown, false);
    QVRoutineViewController *routine = pushRoutine(*tracks.at(1).track_id, classId, 1, tracks);
    QWidget *root = routine->view();
    // The background is the view's first picture; its blurred copy comes on a later turn.
    auto *background = root->findChild<platform::ImageView *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->geometry(), QRect(0, 0, 320, h));
    ASSERT_TRUE(testsupport::waitFor([&] { return !background->image().isNull(); }));

    EXPECT_EQ(routine->tbl_routine()->geometry(), QRect(0, 122, 320, h - 122));
    EXPECT_EQ(routine->musicButton()->geometry(), QRect(215, 65, 50, 50));
    EXPECT_EQ(routine->videoButton()->geometry(), QRect(265, 65, 50, 50));
    EXPECT_EQ(routine->lbl_ClassName()->geometry(), QRect(10, 65, 200, 30));
    EXPECT_EQ(routine->lbl_TrackName()->geometry(), QRect(10, 88, 200, 30));
    EXPECT_EQ(routine->backButton()->geometry(), QRect(0, 20, 40, 40));
    EXPECT_EQ(routine->tbl_routine()->rowHeight(), 45);
    QVRoutineCell *cell = cellAt(routine, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lbl_musictime()->geometry(), QRect(12, 2, 35, 20));
    EXPECT_EQ(cell->lbl_songstructure()->geometry(), QRect(55, 2, 40, 20));
    EXPECT_EQ(cell->lbl_musiccue()->geometry(), QRect(100, 2, 180, 20));
    EXPECT_EQ(cell->lbl_Reps()->geometry(), QRect(284, 2, 45, 20));
    EXPECT_EQ(cell->lbl_excersise()->geometry(), QRect(12, 20, 250, 20));
    EXPECT_EQ(cell->lbl_count()->geometry(), QRect(284, 22, 30, 20));
    EXPECT_EQ(cell->seperatorimg()->geometry().topLeft(), QPoint(0, 39));
    EXPECT_EQ(cell->blockEndBar()->mapTo(cell, QPoint(0, 0)), QPoint(0, 40));
    EXPECT_EQ(cell->blockEndBar()->size(), QSize(320, 5));

    const auto shot = [&](const QString &name) {
        return testsupport::screenshot(window.get(), QStringLiteral("%1-%2").arg(name).arg(h));
    };
    const QImage stepOne = shot(QStringLiteral("routine-tutorial1"));
    platform::subviewsWithTag(root, QVRoutineViewController::kTagTutorialOne).first()->findChild<platform::Button *>()->click();
    testsupport::flushDeletes();
    const QImage stepTwo = shot(QStringLiteral("routine-tutorial2"));
    platform::subviewsWithTag(root, QVRoutineViewController::kTagTutorialTwo).first()->findChild<platform::Button *>()->click();
    testsupport::flushDeletes();
    const QImage plain = shot(QStringLiteral("routine"));

    // A point on the ring of each round button, and one on the table below the rows.
    const QPoint music = routine->musicButton()->mapTo(window.get(), QPoint(10, 25));
    const QPoint video = routine->videoButton()->mapTo(window.get(), QPoint(10, 25));
    const QPoint table(160, 400);
    ASSERT_GT(qGray(colourAt(plain, table).rgb()), 200);
    for (const auto &[step, shown, darkened] : {std::tuple{&stepOne, music, video}, std::tuple{&stepTwo, video, music}}) {
        SCOPED_TRACE(step == &stepOne ? "step one" : "step two");
        EXPECT_LT(qGray(colourAt(*step, table).rgb()), 40);
        EXPECT_THAT(colourAt(*step, shown), ColourNear(colourAt(plain, shown), 12));
        EXPECT_LT(qGray(colourAt(*step, darkened).rgb()), qGray(colourAt(plain, darkened).rgb()) / 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RoutineLayoutTest, ::testing::Values(480, 568),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });

} // namespace
