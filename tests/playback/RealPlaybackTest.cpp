// The audio player on the real platform player (Qt Multimedia on GStreamer), playing the sample
// server's short tracks as the class download stored them.
#include "support/PlaybackFixture.h"

#include "platform/media/AudioPlayer.h"
#include "support/LoadedAudioPlayer.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

using namespace playbacktest;

namespace {

// The deepest event loop that the main thread ran while the watch lived, beyond the test body's
// own turns (which run events without a loop): a 1-ms timer looks at each tick.
class NestedLoopWatch {
public:
    NestedLoopWatch()
    {
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick,
                         [this] { m_deepest = std::max(m_deepest, QThread::currentThread()->loopLevel()); });
        m_tick.start(1);
    }
    int deepest() const { return m_deepest; }

private:
    QTimer m_tick;
    int m_deepest = 0;
};

class RealPlaybackTest : public PlaybackFixture {
protected:
    bool realAudio() const override { return true; }

    bool timelineReaches(const QString &entry)
    {
        return testsupport::waitFor([&] { return timeline.contains(entry); });
    }

    // The player plays `track`'s file and its position has moved.
    bool playsAndMoves(QVAudioController *player, const Excersises &track) const
    {
        return testsupport::waitFor([&] {
            platform::AudioPlayer *sound = player->audioPlayer();
            return sound && sound->path() == trackFile(classId, track) && sound->isPlaying() && sound->currentTime() > 0;
        });
    }

    const int classId = 4001;
};

// Starting a track, changing it, the advance at a track's end and the next track's load ahead
// leave the main thread to its events: no event loop of their own, and what was posted before a
// start runs after the request has returned, before the file has loaded.
TEST_F(RealPlaybackTest, TracksStartWithoutHoldingTheMainThread)
{
    const QList<Excersises> tracks = downloadTracks(classId, 3);
    NestedLoopWatch watch;
    QObject context;
    bool requesting = false;
    bool ranDuringTheRequest = false;
    QMetaObject::invokeMethod(&context, [&] { ranDuringTheRequest = requesting; }, Qt::QueuedConnection);
    requesting = true;
    delegate->showAudioPlayer(classId, 0, tracks);
    requesting = false;
    EXPECT_FALSE(ranDuringTheRequest) << "the first play waited for its file in an event loop";
    EXPECT_FALSE(timeline.contains("TRACK-PLAY-STARTED 0")) << "announced before its file had loaded";
    QPointer<QVAudioController> player = controller();
    ASSERT_TRUE(player);
    ASSERT_TRUE(playsAndMoves(player, tracks.at(0)));
    EXPECT_TRUE(timeline.contains("TRACK-PLAY-STARTED 0"));

    player->swipeRight();
    ASSERT_TRUE(playsAndMoves(player, tracks.at(1)));
    player->swipeLeft();
    ASSERT_TRUE(playsAndMoves(player, tracks.at(0)));
    // Near the end: the next track loads ahead, then follows on its own.
    player->playback().seekToFraction(0.9);
    ASSERT_TRUE(timelineReaches("CURRENT-TRACK-CHANGED 1"));
    ASSERT_TRUE(playsAndMoves(player, tracks.at(1)));
    EXPECT_EQ(watch.deepest(), 0) << "a start ran an event loop of its own";
}

TEST_F(RealPlaybackTest, PlaysPausesAndAdvancesToTheEndOfTheClass)
{
    const QList<Excersises> tracks = downloadTracks(classId, 2);
    delegate->showAudioPlayer(classId, 0, tracks);
    letLoad();
    QPointer<QVAudioController> player = controller();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->audioPlayer());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->audioPlayer()->duration(), double(*tracks.at(0).track_time), 0.1);
    const QString atStart = player->TimerLabel()->text();
    EXPECT_EQ(atStart, ClassPlayback::minutesAndSeconds(*tracks.at(0).track_time));

    // The position moves on, and the remaining time with it.
    ASSERT_TRUE(testsupport::waitFor([&] { return player->TimerLabel()->text() != atStart; }));
    EXPECT_GT(player->audioPlayer()->currentTime(), 0.5);

    player->btn_pause_play()->click();
    EXPECT_FALSE(player->isPlaying());
    const double pausedAt = player->audioPlayer()->currentTime();
    {
        // It stands while another player of the same platform plays on.
        std::unique_ptr<platform::AudioPlayer> witness = testsupport::loadedAudioPlayer(trackFile(classId, tracks.at(1)));
        ASSERT_TRUE(witness && witness->play());
        ASSERT_TRUE(testsupport::waitFor([&] { return witness->currentTime() > 0.3; }));
    }
    EXPECT_NEAR(player->audioPlayer()->currentTime(), pausedAt, 0.05);
    player->btn_pause_play()->click();
    EXPECT_TRUE(player->isPlaying());

    // Near the end of the first track: the second follows on its own.
    player->playback().seekToFraction(0.85);
    ASSERT_TRUE(timelineReaches("CURRENT-TRACK-CHANGED 1"));
    letLoad();
    ASSERT_TRUE(player->audioPlayer());
    EXPECT_EQ(player->audioPlayer()->path(), trackFile(classId, tracks.at(1)));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->TracknameLabel()->text(), "2." + tracks.at(1).name);

    player->playback().seekToFraction(0.85);
    ASSERT_TRUE(timelineReaches("CURRENT-TRACK-STOPPED 1/2"));
    EXPECT_EQ(player->current_index(), 2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->pietimer().isActive());
    EXPECT_FALSE(window->viewWithTag(QVAudioController::kTagMiniPlayer));
    const QStringList expected{"TRACK-PLAY-STARTED 0", "AUDIO_PAUSE", "AUDIO_PLAYED", "TRACK-PLAY-PAUSED 0",
                               "TRACK-PLAY-STARTED 0", "CURRENT-TRACK-CHANGED 1", "AUDIO_PLAYED",
                               "CURRENT-TRACK-STOPPED 1/2", "AUDIO-MINIMIZED", "AUDIO_PLAYED"};
    QStringList seen = timeline;
    seen.removeAll("CURRENT-TRACK-STOPPED 0"); // the delegate's, before the player was made
    EXPECT_EQ(seen, expected);
}

// A stored file the platform cannot decode stops the class where it stands.
TEST_F(RealPlaybackTest, AnUndecodableTrackLeavesNothingPlaying)
{
    const QList<Excersises> tracks = downloadTracks(classId, 2);
    ASSERT_TRUE(platform::Files::writeAtomically(trackFile(classId, tracks.at(1)), QByteArray(4096, '\x5a')));
    delegate->showAudioPlayer(classId, 0, tracks);
    letLoad();
    QPointer<QVAudioController> player = controller();
    ASSERT_TRUE(player && player->isPlaying());

    player->swipeRight();
    letLoad();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, "File not found");
    EXPECT_FALSE(player->audioPlayer());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->current_index(), 1);
    EXPECT_TRUE(timeline.contains("CURRENT-TRACK-STOPPED 1"));
}

} // namespace
