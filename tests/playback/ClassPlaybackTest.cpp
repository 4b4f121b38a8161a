// The playback of a class without its screen: track order, the end of the class, the listening
// record and the notices, on players that play on virtual time.
#include "app/QVAppDelegate.h"
#include "library/TrackFiles.h"
#include "platform/media/AudioPlayerFactory.h"
#include "playback/ClassPlayback.h"
#include "support/FakeAudioPlayerFactory.h"
#include "support/FreshDocumentsTest.h"
#include "support/PlaybackTimeline.h"
#include "support/TextPrinters.h"
#include "support/VirtualTime.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <functional>
#include <optional>

namespace {

// A class's tracks made here, their files in a fresh data folder, players that play on virtual
// time, the shell that keeps whether audio plays, and one timeline of the playback notices and
// the player's analytics events.
class ClassPlaybackTest : public FreshDocumentsTest {
protected:
    void SetUp() override
    {
        FreshDocumentsTest::SetUp();
        players = testsupport::FakeAudioPlayerFactory::installNew();
        analytics = playbackTimeline.installRouter();
    }
    void TearDown() override
    {
        platform::AudioPlayerFactory::install(nullptr);
        platform::AnalyticsRouter::install(nullptr);
        FreshDocumentsTest::TearDown();
    }

    // The first `count` tracks of the class in its order, each with its audio asset and length.
    static QList<Excersises> classTracks(int count)
    {
        QList<Excersises> tracks;
        for (int i = 0; i < count; ++i) {
            Excersises track;
            track.track_id = classId * 100 + 1 + i;
            track.name = QStringLiteral("Track %1").arg(i + 1);
            track.track_title = QStringLiteral("Song %1").arg(i + 1);
            track.track_audio_asset_id = 700 + i;
            track.track_time = 4 + i;
            tracks << track;
        }
        return tracks;
    }
    // The same tracks with their files on the device, as a download stores them.
    static QList<Excersises> tracksOnDevice(int count)
    {
        const QList<Excersises> tracks = classTracks(count);
        for (const Excersises &track : tracks)
            EXPECT_TRUE(platform::Files::writeAtomically(trackFile(track), "audio"));
        return tracks;
    }
    static QString trackFile(const Excersises &track) { return TrackFiles::trackFilePath(classId, track.track_id); }

    // A playback of `tracks` of the class, at `index`, each track `seconds` long.
    std::unique_ptr<ClassPlayback> playbackOf(const QList<Excersises> &tracks, int index = 0, double seconds = 100)
    {
        auto playback = std::make_unique<ClassPlayback>();
        playback->setCurrentClassId(QString::number(classId));
        playback->setCurrent_index(index);
        playback->setArrayTracks(tracks);
        players->setDefaultDuration(seconds);
        QObject::connect(playback.get(), &ClassPlayback::showPlayImage, playback.get(), [this] { buttonImage = "play"; });
        QObject::connect(playback.get(), &ClassPlayback::showPauseImage, playback.get(), [this] { buttonImage = "pause"; });
        return playback;
    }
    static QVariantMap listening(const QString &id, double duration, double start, double end)
    {
        return {{"id", id}, {"duration", duration}, {"start_pos", start}, {"end_pos", end}};
    }
    // The listening records, without the fields the analytics service adds to every event.
    QList<QVariantMap> listeningRecords() const
    {
        QList<QVariantMap> out;
        for (const platform::RecordingAnalyticsRouter::Call &call : analytics->calls()) {
            if (call.name != "AUDIO_PLAYED")
                continue;
            QVariantMap properties = call.properties;
            properties.remove("correlation_id");
            properties.remove("event_source");
            out << properties;
        }
        return out;
    }
    static QString assetId(const Excersises &track) { return QString::number(*track.track_audio_asset_id); }
    QStringList takeTimeline() { return std::exchange(timeline, {}); }
    void advance(int ms) { time.advance(ms); }
    // Lets the loads that were asked for answer (the players load in no time by default).
    void letLoad() { time.advance(0); }

    static constexpr int classId = 4001;
    platform::VirtualTime time;
    QVAppDelegate shell;
    QStringList timeline;
    testsupport::PlaybackTimeline playbackTimeline{&timeline};
    testsupport::FakeAudioPlayerFactory *players = nullptr;
    platform::RecordingAnalyticsRouter *analytics = nullptr;
    QString buttonImage;
};

TEST_F(ClassPlaybackTest, PlaysThreeTracksToTheNaturalEndOfTheClassAndThenIgnoresRequests)
{
    const QList<Excersises> tracks = tracksOnDevice(3);
    ASSERT_EQ(tracks.size(), 3);
    for (int i = 0; i < 3; ++i)
        players->setDuration(trackFile(tracks.at(i)), 4 + i);
    std::unique_ptr<ClassPlayback> playback = playbackOf(tracks);
    QSignalSpy timeLeft(playback.get(), &ClassPlayback::timeLeftChanged);
    QSignalSpy ended(playback.get(), &ClassPlayback::classEnded);

    playback->playOrPause();
    letLoad();
    EXPECT_EQ(takeTimeline(), QStringList{"TRACK-PLAY-STARTED 0"});
    EXPECT_TRUE(shell.isAudioPlaying());
    EXPECT_EQ(playback->state(), ClassPlayback::State::Playing);
    EXPECT_EQ(buttonImage, "pause");
    ASSERT_FALSE(timeLeft.isEmpty());
    EXPECT_EQ(timeLeft.first().first().toString(), ClassPlayback::minutesAndSeconds(*tracks.at(0).track_time));

    advance(1000);
    EXPECT_EQ(timeLeft.last().first().toString(), "0:03");
    advance(3000);
    EXPECT_EQ(takeTimeline(), (QStringList{"CURRENT-TRACK-CHANGED 1", "AUDIO_PLAYED"}));
    EXPECT_EQ(playback->current_index(), 1);
    advance(5000);
    EXPECT_EQ(takeTimeline(), (QStringList{"CURRENT-TRACK-CHANGED 2", "AUDIO_PLAYED"}));
    advance(6000);
    EXPECT_EQ(takeTimeline(), (QStringList{"CURRENT-TRACK-STOPPED 2/3", "AUDIO_PLAYED"}));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(listeningRecords(), (QList<QVariantMap>{listening(assetId(tracks.at(0)), 4, 0, 4),
                                                       listening(assetId(tracks.at(1)), 5, 0, 5),
                                                       listening(assetId(tracks.at(2)), 6, 0, 6)}));
    EXPECT_EQ(playback->current_index(), 3);
    EXPECT_EQ(playback->state(), ClassPlayback::State::ClassEnded);
    EXPECT_FALSE(playback->isLabelTimerRunning());

    // One past the last track, nothing reads the track list: each request is ignored.
    const qsizetype ticks = timeLeft.count();
    playback->playOrPause();
    letLoad();
    playback->swipeRight();
    letLoad();
    playback->swipeLeft();
    letLoad();
    playback->seekEnded();
    playback->sendAnalyticsEventForAudioTermination();
    advance(60000);
    EXPECT_TRUE(takeTimeline().isEmpty());
    EXPECT_EQ(timeLeft.count(), ticks);
    EXPECT_EQ(playback->current_index(), 3);
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_FALSE(playback->currentTrackDetails());
    EXPECT_TRUE(playback->numberedTrackName().isEmpty());
}

TEST_F(ClassPlaybackTest, NextAndPreviousAtBothEndsOfTheClass)
{
    const QList<Excersises> tracks = tracksOnDevice(3);
    std::unique_ptr<ClassPlayback> playback = playbackOf(tracks);
    QSignalSpy hints(playback.get(), &ClassPlayback::trackChangedByMember);
    QSignalSpy ended(playback.get(), &ClassPlayback::classEnded);
    playback->playOrPause();
    letLoad();
    takeTimeline();
    advance(2000);

    // Previous on the first track: the track plays on; only the button changes.
    QPointer<testsupport::FakeAudioPlayer> first = players->lastPlayer();
    playback->swipeLeft();
    letLoad();
    EXPECT_EQ(takeTimeline(), QStringList{"AUDIO_PREV"});
    EXPECT_EQ(playback->current_index(), 0);
    EXPECT_TRUE(first && first->isPlaying());
    EXPECT_EQ(buttonImage, "play");
    EXPECT_EQ(hints.count(), 0);

    // Next: the track that is left goes silent with its player; its listening is recorded.
    playback->swipeRight();
    letLoad();
    EXPECT_EQ(takeTimeline(), (QStringList{"AUDIO_NEXT", "CURRENT-TRACK-CHANGED 1", "AUDIO_PLAYED"}));
    EXPECT_FALSE(first);
    EXPECT_EQ(listeningRecords().last(), listening(assetId(tracks.at(0)), 2, 0, 2));
    EXPECT_EQ(players->lastPlayer()->path(), trackFile(tracks.at(1)));
    EXPECT_TRUE(playback->isPlaying());
    EXPECT_EQ(buttonImage, "pause");
    EXPECT_EQ(hints.count(), 1);

    advance(3000);
    playback->swipeRight();
    letLoad();
    EXPECT_EQ(takeTimeline(), (QStringList{"AUDIO_NEXT", "CURRENT-TRACK-CHANGED 2", "AUDIO_PLAYED"}));
    EXPECT_EQ(listeningRecords().last(), listening(assetId(tracks.at(1)), 3, 0, 3));

    // Next on the last track while it plays: it pauses and the class ends where it stands.
    advance(1000);
    playback->swipeRight();
    letLoad();
    EXPECT_EQ(takeTimeline(), (QStringList{"AUDIO_NEXT", "AUDIO_PAUSE", "AUDIO_PLAYED", "TRACK-PLAY-PAUSED 2",
                                           "CURRENT-TRACK-STOPPED 2/2"}));
    EXPECT_EQ(playback->current_index(), 2);
    EXPECT_EQ(playback->state(), ClassPlayback::State::Paused);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(hints.count(), 2);

    // ... and while it is paused: it plays again.
    playback->swipeRight();
    letLoad();
    EXPECT_EQ(takeTimeline(), (QStringList{"AUDIO_NEXT", "TRACK-PLAY-STARTED 2", "CURRENT-TRACK-STOPPED 2/2"}));
    EXPECT_EQ(playback->state(), ClassPlayback::State::Playing);
    EXPECT_EQ(ended.count(), 2);

    playback->swipeLeft();
    letLoad();
    EXPECT_EQ(takeTimeline(), (QStringList{"AUDIO_PREV", "CURRENT-TRACK-CHANGED 1", "AUDIO_PLAYED"}));
    EXPECT_EQ(playback->current_index(), 1);
    EXPECT_TRUE(playback->isPlaying());
}

TEST_F(ClassPlaybackTest, PauseAndResumeKeepTheListeningRecordTrue)
{
    const QList<Excersises> tracks = tracksOnDevice(1);
    std::unique_ptr<ClassPlayback> playback = playbackOf(tracks);
    QSignalSpy timeLeft(playback.get(), &ClassPlayback::timeLeftChanged);
    playback->playOrPause();
    letLoad();
    takeTimeline();
    advance(10000);
    EXPECT_EQ(timeLeft.last().first().toString(), "1:30");

    playback->playOrPause();
    letLoad();
    EXPECT_EQ(takeTimeline(), (QStringList{"AUDIO_PAUSE", "AUDIO_PLAYED", "TRACK-PLAY-PAUSED 0"}));
    EXPECT_EQ(listeningRecords().last(), listening(assetId(tracks.at(0)), 10, 0, 10));
    EXPECT_EQ(playback->state(), ClassPlayback::State::Paused);
    EXPECT_FALSE(playback->isLabelTimerRunning());
    EXPECT_EQ(buttonImage, "play");

    const qsizetype ticks = timeLeft.count();
    advance(5000);
    EXPECT_EQ(timeLeft.count(), ticks);

    playback->playOrPause();
    letLoad();
    EXPECT_EQ(takeTimeline(), QStringList{"TRACK-PLAY-STARTED 0"});
    EXPECT_DOUBLE_EQ(playback->startPosForAnalytics(), 10);
    EXPECT_TRUE(playback->isLabelTimerRunning());
    advance(3000);
    EXPECT_EQ(timeLeft.last().first().toString(), "1:27");
    playback->playOrPause();
    letLoad();
    EXPECT_EQ(listeningRecords().last(), listening(assetId(tracks.at(0)), 3, 10, 13));
}

TEST_F(ClassPlaybackTest, ATrackWithoutAnAudioAssetIdRecordsNoListening)
{
    QList<Excersises> tracks = tracksOnDevice(2);
    tracks[0].track_audio_asset_id.reset();
    std::unique_ptr<ClassPlayback> playback = playbackOf(tracks);
    playback->playOrPause();
    letLoad();
    advance(4000);
    playback->playOrPause();
    letLoad();
    playback->swipeRight();
    letLoad();
    EXPECT_EQ(takeTimeline(), (QStringList{"TRACK-PLAY-STARTED 0", "AUDIO_PAUSE", "TRACK-PLAY-PAUSED 0", "AUDIO_NEXT",
                                           "CURRENT-TRACK-CHANGED 1"}));
    EXPECT_TRUE(listeningRecords().isEmpty());
    EXPECT_TRUE(ClassPlayback::trackIdForDurationTracking(tracks.at(0)).isEmpty());
    EXPECT_EQ(ClassPlayback::trackIdForDurationTracking(tracks.at(1)), "track_" + assetId(tracks.at(1)));
}

// A first play without a playable file leaves the player empty and says so.
TEST_F(ClassPlaybackTest, FirstPlayWithoutAPlayableFile)
{
    struct Case {
        const char *name;
        bool fileStored;
        bool labelsFilled;
    };
    for (const Case &c : {Case{"missing", false, false}, Case{"undecodable", true, true}}) {
        SCOPED_TRACE(c.name);
        QDir(TrackFiles::classFolderPath(classId)).removeRecursively();
        const QList<Excersises> tracks = c.fileStored ? tracksOnDevice(2) : classTracks(2);
        players->failFor(trackFile(tracks.at(0)));
        shell.setIsAudioPlaying(false);
        std::unique_ptr<ClassPlayback> playback = playbackOf(tracks);
        QSignalSpy missing(playback.get(), &ClassPlayback::fileNotFound);
        QSignalSpy texts(playback.get(), &ClassPlayback::trackTextsChanged);

        playback->playOrPause();
        letLoad();
        EXPECT_EQ(missing.count(), 1);
        EXPECT_EQ(texts.count(), c.labelsFilled ? 1 : 0);
        EXPECT_EQ(playback->state(), ClassPlayback::State::Empty);
        EXPECT_TRUE(shell.isAudioPlaying());
        EXPECT_FALSE(playback->isLabelTimerRunning());
        EXPECT_TRUE(takeTimeline().isEmpty());
    }
}

// Moving to a track whose file is missing or cannot be decoded: the track that was left stops,
// nothing plays, and the class screens hear that it stopped.
TEST_F(ClassPlaybackTest, ChangeToAnUnplayableTrackSilencesTheTrackThatWasLeft)
{
    struct Case {
        const char *name;
        bool removeFile;   // else the platform cannot decode it
        bool byTrackEnd;   // else the member asks for the next track
    };
    const Case cases[] = {
        {"missing, next", true, false},
        {"missing, end of track", true, true},
        {"undecodable, next", false, false},
        {"undecodable, end of track", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        players = testsupport::FakeAudioPlayerFactory::installNew();
        const QList<Excersises> tracks = tracksOnDevice(3);
        const QString second = trackFile(tracks.at(1));
        if (c.removeFile)
            ASSERT_TRUE(QFile::remove(second));
        else
            players->failFor(second);
        std::unique_ptr<ClassPlayback> playback = playbackOf(tracks, 0, 20);
        QSignalSpy missing(playback.get(), &ClassPlayback::fileNotFound);
        QSignalSpy timeLeft(playback.get(), &ClassPlayback::timeLeftChanged);
        playback->playOrPause();
        letLoad();
        QPointer<testsupport::FakeAudioPlayer> left = players->lastPlayer();
        takeTimeline();
        advance(2000);

        if (c.byTrackEnd)
            advance(18000);
        else
            playback->swipeRight();
        letLoad();
        EXPECT_FALSE(left && left->isPlaying());
        EXPECT_EQ(playback->state(), ClassPlayback::State::Empty);
        EXPECT_EQ(playback->current_index(), 1);
        EXPECT_EQ(missing.count(), 1);
        EXPECT_EQ(buttonImage, "play");
        EXPECT_FALSE(playback->isLabelTimerRunning());
        QStringList expected{"CURRENT-TRACK-CHANGED 1", "AUDIO_PLAYED", "CURRENT-TRACK-STOPPED 1"};
        if (!c.byTrackEnd)
            expected.prepend("AUDIO_NEXT");
        EXPECT_EQ(takeTimeline(), expected);

        const qsizetype ticks = timeLeft.count();
        advance(30000);
        EXPECT_EQ(timeLeft.count(), ticks);
        EXPECT_TRUE(takeTimeline().isEmpty());

        // Once the file is there again, play starts the track that the labels show.
        players = testsupport::FakeAudioPlayerFactory::installNew();
        tracksOnDevice(2);
        playback->playOrPause();
        letLoad();
        EXPECT_EQ(takeTimeline(), QStringList{"TRACK-PLAY-STARTED 1"});
        EXPECT_EQ(players->lastPlayer()->path(), second);
    }
}

// The next track's file is loaded during the last seconds of a track, so the change need not
// wait for it; a preloaded player is used only for its own track, and only while its file is
// still there.
TEST_F(ClassPlaybackTest, TheNextTrackIsLoadedAheadDuringTheLastSeconds)
{
    const QList<Excersises> tracks = tracksOnDevice(3);
    QStringList paths;
    for (const Excersises &track : tracks)
        paths << trackFile(track);
    std::unique_ptr<ClassPlayback> playback = playbackOf(tracks, 0, 20);
    playback->playOrPause();
    letLoad();
    advance(14000);
    EXPECT_EQ(players->requestedPaths(), paths.mid(0, 1));
    advance(1000);
    ASSERT_EQ(players->requestedPaths(), paths.mid(0, 2));
    QPointer<testsupport::FakeAudioPlayer> ahead = players->lastPlayer();
    EXPECT_FALSE(ahead->isPlaying());

    advance(5000);
    EXPECT_EQ(playback->current_index(), 1);
    EXPECT_EQ(playback->audioPlayer(), ahead.data());
    EXPECT_TRUE(ahead->isPlaying());
    EXPECT_EQ(players->requestedPaths(), paths.mid(0, 2));
    takeTimeline();

    // Loaded ahead, then its file goes: the change says so and the loaded player goes too.
    advance(15000);
    ASSERT_EQ(players->requestedPaths(), paths);
    QPointer<testsupport::FakeAudioPlayer> third = players->lastPlayer();
    ASSERT_TRUE(QFile::remove(paths.at(2)));
    playback->swipeRight();
    letLoad();
    EXPECT_FALSE(third);
    EXPECT_EQ(playback->state(), ClassPlayback::State::Empty);
    EXPECT_EQ(takeTimeline(), (QStringList{"AUDIO_NEXT", "CURRENT-TRACK-CHANGED 2", "AUDIO_PLAYED",
                                           "CURRENT-TRACK-STOPPED 2"}));

    // Previous while the next one waits: the waiting one is let go, the previous track is loaded.
    tracksOnDevice(3);
    playback->swipeLeft(); // Empty: only the index moves
    playback->playOrPause();
    letLoad();
    advance(16000);
    QPointer<testsupport::FakeAudioPlayer> waiting = players->lastPlayer();
    ASSERT_EQ(waiting->path(), paths.at(2));
    playback->swipeLeft();
    letLoad();
    EXPECT_FALSE(waiting);
    EXPECT_EQ(playback->audioPlayer()->path(), paths.at(0));
    EXPECT_TRUE(playback->isPlaying());
}

// A file loads in the background; what the member asks meanwhile wins over the load that is
// pending: play or pause says whether the track starts once loaded, previous and next drop the
// pending player (unheard) for the one of their track, and a playback that goes takes its pending
// player with it. Exactly one track plays in the end, and only what was heard is recorded.
TEST_F(ClassPlaybackTest, RequestsWhileATrackLoadsTheLastOneWins)
{
    constexpr int kLoadMs = 300;
    struct Case {
        const char *name;
        std::function<void(ClassPlayback &)> meanwhile; // while the first track loads
        int index;                 // then current
        ClassPlayback::State state;
        QStringList seen;          // the timeline, the load's answer included
        int playersStarted;        // players asked to play
        const char *button;        // the play button's image, when it was set
    };
    const Case cases[] = {
        {"play tapped: it stays paused once loaded",
         [](ClassPlayback &p) { p.playOrPause(); }, 0, ClassPlayback::State::Paused, {}, 0, "play"},
        {"play tapped twice: it starts",
         [](ClassPlayback &p) { p.playOrPause(); p.playOrPause(); }, 0, ClassPlayback::State::Playing,
         {"TRACK-PLAY-STARTED 0"}, 1, "pause"},
        {"next: the next track starts instead",
         [](ClassPlayback &p) { p.swipeRight(); }, 1, ClassPlayback::State::Playing,
         {"AUDIO_NEXT", "CURRENT-TRACK-CHANGED 1", "TRACK-PLAY-STARTED 1"}, 1, "pause"},
        {"next twice, then previous",
         [](ClassPlayback &p) { p.swipeRight(); p.swipeRight(); p.swipeLeft(); }, 1,
         ClassPlayback::State::Playing,
         {"AUDIO_NEXT", "CURRENT-TRACK-CHANGED 1", "AUDIO_NEXT", "CURRENT-TRACK-CHANGED 2", "AUDIO_PREV",
          "CURRENT-TRACK-CHANGED 1", "TRACK-PLAY-STARTED 1"},
         1, "pause"},
        {"the player is let go", [](ClassPlayback &p) { p.releaseAudioPlayer(); }, 0, ClassPlayback::State::Empty,
         {}, 0, ""},
    };
    const QList<Excersises> tracks = tracksOnDevice(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        players = testsupport::FakeAudioPlayerFactory::installNew();
        players->setLoadMs(kLoadMs);
        buttonImage.clear();
        std::unique_ptr<ClassPlayback> playback = playbackOf(tracks);
        playback->playOrPause();
        EXPECT_EQ(playback->state(), ClassPlayback::State::Starting);
        EXPECT_TRUE(playback->isPlaying()) << "it is about to";
        advance(kLoadMs / 2);
        c.meanwhile(*playback);
        advance(kLoadMs);
        EXPECT_EQ(playback->current_index(), c.index);
        EXPECT_EQ(playback->state(), c.state);
        EXPECT_EQ(takeTimeline(), c.seen);
        EXPECT_TRUE(listeningRecords().isEmpty()) << "nothing was heard of a track left while it loaded";
        int started = 0;
        for (const QPointer<testsupport::FakeAudioPlayer> &player : players->players())
            started += player && player->calls().contains("play") ? 1 : 0;
        EXPECT_EQ(started, c.playersStarted);
        if (c.playersStarted == 1) {
            EXPECT_EQ(playback->audioPlayer()->path(), trackFile(tracks.at(c.index)));
        }
        EXPECT_EQ(playback->isLabelTimerRunning(), c.state == ClassPlayback::State::Playing);
        EXPECT_EQ(buttonImage, c.button);
    }

    SCOPED_TRACE("the playback goes while a track loads");
    std::unique_ptr<ClassPlayback> playback = playbackOf(tracks);
    playback->playOrPause();
    QPointer<testsupport::FakeAudioPlayer> loading = players->lastPlayer();
    playback.reset();
    EXPECT_FALSE(loading);
    advance(kLoadMs);
    EXPECT_TRUE(takeTimeline().isEmpty());
}

// A track's end moves the class on while the next file is still loading ahead: the change waits
// for the rest of that load, and plays the file that was loaded ahead.
TEST_F(ClassPlaybackTest, ATrackEndingWhileTheNextLoadsAheadStartsItOnceLoaded)
{
    const QList<Excersises> tracks = tracksOnDevice(3);
    QStringList paths;
    for (const Excersises &track : tracks)
        paths << trackFile(track);
    players->setLoadMs(6000); // longer than the lead, so the end comes first
    std::unique_ptr<ClassPlayback> playback = playbackOf(tracks, 0, 20);
    playback->playOrPause();
    advance(6000);
    takeTimeline();
    advance(15000); // 5 s left: the next one loads ahead
    ASSERT_EQ(players->requestedPaths(), paths.mid(0, 2));
    advance(5000);  // the end
    EXPECT_EQ(takeTimeline(), (QStringList{"CURRENT-TRACK-CHANGED 1", "AUDIO_PLAYED"}));
    EXPECT_EQ(playback->current_index(), 1);
    EXPECT_EQ(playback->state(), ClassPlayback::State::Starting);
    advance(1000);  // the rest of its load
    EXPECT_EQ(playback->state(), ClassPlayback::State::Playing);
    EXPECT_EQ(playback->audioPlayer()->path(), paths.at(1));
    EXPECT_EQ(players->requestedPaths(), paths.mid(0, 2)) << "the file loaded ahead is the one played";
    EXPECT_TRUE(takeTimeline().isEmpty());
}

TEST_F(ClassPlaybackTest, ADroppedPlayerIsSilentAndNothingOfItRunsOn)
{
    const QList<Excersises> tracks = tracksOnDevice(2);
    std::unique_ptr<ClassPlayback> playback = playbackOf(tracks, 0, 5);
    QSignalSpy timeLeft(playback.get(), &ClassPlayback::timeLeftChanged);
    QSignalSpy stopped(playback.get(), &ClassPlayback::playbackStopped);
    playback->playOrPause();
    letLoad();
    QPointer<testsupport::FakeAudioPlayer> sound = players->lastPlayer();
    advance(2000);
    takeTimeline();

    playback->releaseAudioPlayer();
    EXPECT_FALSE(sound);
    EXPECT_EQ(playback->state(), ClassPlayback::State::Empty);
    EXPECT_FALSE(playback->isLabelTimerRunning());
    EXPECT_EQ(stopped.count(), 1);
    const qsizetype ticks = timeLeft.count();
    advance(20000);
    EXPECT_EQ(timeLeft.count(), ticks);
    EXPECT_TRUE(takeTimeline().isEmpty());
}

// The pie never seeks past the track; lifting the finger on a paused track resumes it the way
// the play button does.
TEST_F(ClassPlaybackTest, SeekIsKeptInsideTheTrackAndReleasingResumes)
{
    const QList<Excersises> tracks = tracksOnDevice(1);
    std::unique_ptr<ClassPlayback> playback = playbackOf(tracks, 0, 100);
    playback->playOrPause();
    letLoad();
    advance(5000);
    playback->playOrPause();
    letLoad();
    takeTimeline();
    testsupport::FakeAudioPlayer *sound = players->lastPlayer();

    playback->seekToFraction(1.0005);
    EXPECT_DOUBLE_EQ(sound->currentTime(), 100);
    playback->seekToFraction(-0.3);
    EXPECT_DOUBLE_EQ(sound->currentTime(), 0);
    playback->seekToFraction(0.25);
    EXPECT_DOUBLE_EQ(sound->currentTime(), 25);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(takeTimeline().isEmpty());

    playback->seekEnded();
    EXPECT_EQ(takeTimeline(), QStringList{"TRACK-PLAY-STARTED 0"});
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(playback->isLabelTimerRunning());
    EXPECT_EQ(buttonImage, "pause");
    advance(2000);
    playback->playOrPause();
    letLoad();
    EXPECT_EQ(listeningRecords().last(), listening(assetId(tracks.at(0)), 2, 25, 27));

    // Without a player there is nothing to seek.
    playback->releaseAudioPlayer();
    playback->seekToFraction(0.5);
    playback->seekEnded();
    EXPECT_EQ(playback->state(), ClassPlayback::State::Empty);
}

} // namespace
