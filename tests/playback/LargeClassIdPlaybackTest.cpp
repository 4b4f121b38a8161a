// Class and track ids beyond 32 bits through the playback screens: the audio player, its footer,
// the routine screen and the films opened from each screen. Class 4294967297 and its track
// 4294967397 are stored beside class 1 and track 101, what they would be in 32 bits.
#include "support/FilmPlayerFixture.h"

#include "core/api/ObjectMapper.h"
#include "playback/QVRoutineViewController.h"
#include "support/Touch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

using namespace filmtest;

namespace {

constexpr qint64 kLarge = (qint64(1) << 32) + 1;
constexpr qint64 kNarrowed = 1; // kLarge cut to 32 bits

class LargeClassIdPlaybackTest : public FilmPlayerFixture {
protected:
    void SetUp() override
    {
        FilmPlayerFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Both classes of one answer, tracks <class id> + 100 and + 200, their audio on the device.
        QJsonArray list;
        for (const qint64 id : {kLarge, kNarrowed}) {
            QJsonArray routines;
            for (const qint64 trackId : {id + 100, id + 200})
                routines.append(QJsonObject{{"track_id", trackId},
                                            {"name", QStringLiteral("Track %1").arg(trackId)},
                                            {"track_title", QStringLiteral("Song %1").arg(trackId)},
                                            {"video", filmOf(trackId)}});
            list.append(QJsonObject{{"id", id}, {"routines", routines}});
        }
        const QJsonObject answer{{"releases", QJsonArray{QJsonObject{{"id", 99}, {"list", list}}}}};
        const MappingResult mapped = ObjectMapper(CoreDataManager::sharedInstance())
                                         .mapReleases(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(mapped.success) << qPrintable(mapped.error);
        for (const qint64 id : {kLarge, kNarrowed})
            for (const Excersises &track : storedTracks(id))
                ASSERT_TRUE(platform::Files::writeAtomically(trackFile(id, track), "audio"));
    }

    static QString filmOf(qint64 trackId) { return QStringLiteral("http://127.0.0.1:9/films/%1.mp4").arg(trackId); }
};

TEST_F(LargeClassIdPlaybackTest, PlayerFooterAndFilmsKeepTheClass)
{
    const QList<Excersises> tracks = storedTracks(kLarge);
    ASSERT_EQ(tracks.size(), 2);
    ASSERT_EQ(tracks.at(1).track_id, kLarge + 200);

    // Played from its class screen: its own files, its own routine.
    QPointer<QVClassViewController> screen = openClass(kLarge);
    ASSERT_TRUE(screen->isAllTracksDownLoaded());
    screen->syncButton()->click();
    QPointer<QVAudioController> player = controller();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->currentClassId(), "4294967297");
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(players->lastPlayer()->path(), trackFile(kLarge, tracks.at(0)));
    QPointer<QVRoutineViewController> routine = qobject_cast<QVRoutineViewController *>(navigation->topViewController());
    ASSERT_TRUE(routine);
    EXPECT_EQ(routine->intCurrentClassId(), kLarge);

    // The routine follows the player to the second track.
    player->swipeRight();
    EXPECT_EQ(players->lastPlayer()->path(), trackFile(kLarge, tracks.at(1)));
    EXPECT_EQ(routine->intcurrentTrackId(), kLarge + 200);
    EXPECT_EQ(routine->lbl_ClassName()->text(), tracks.at(1).name);

    // The footer brings the same player up, still playing.
    player->closeAudio();
    ASSERT_TRUE(window->viewWithTag(QVAudioController::kTagMiniPlayer));
    Touch::tap(window.get(), QPoint(160, 540));
    EXPECT_EQ(controller(), player.data());
    EXPECT_EQ(player->view()->y(), 0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(alerts().isEmpty());

    // The films of the class, from each screen that opens one.
    const struct {
        const char *name;
        std::function<void()> open;
        int index;
    } openings[] = {
        {"from the player", [&] { player->videoButton()->click(); }, 1},
        {"from the routine screen", [&] { routine->videoButton()->click(); }, 1},
        {"from the class screen",
         [&] {
             navigation->pop(false);
             screen->videoButton()->click();
         },
         0},
    };
    for (const auto &opening : openings) {
        SCOPED_TRACE(opening.name);
        opening.open();
        QVVideoPlayerViewController *film = filmScreen();
        EXPECT_TRUE(film);
        if (!film)
            continue;
        EXPECT_EQ(film->currentClassID(), kLarge);
        EXPECT_EQ(film->currentTrackNo(), opening.index);
        ASSERT_FALSE(films->requestedUrls().isEmpty());
        EXPECT_EQ(films->requestedUrls().last().toString(), filmOf(*tracks.at(opening.index).track_id));
        film->closeButton()->click();
        testsupport::flushDeletes();
    }
}

} // namespace
