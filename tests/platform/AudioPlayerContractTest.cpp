// What every audio player promises, run on the real one (Qt Multimedia on GStreamer, headless,
// on real time) and on the double the screen tests use (on virtual time), with a track of the
// sample server's catalogue as a download stores it: a load answered later, then the playing.
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"

#include "Catalogue.h"
#include "WavTone.h"
#include "support/FakeAudioPlayerFactory.h"
#include "support/LoadedAudioPlayer.h"
#include "support/VirtualTime.h"
#include "support/Wait.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <type_traits>
#include <memory>

using platform::AudioPlayer;
using platform::AudioPlayerFactory;

namespace {

// The platform's player: it decodes the files itself and plays on real time.
class RealPlayers {
public:
    RealPlayers() { AudioPlayerFactory::install(nullptr); }
    void knowTrack(const QString &, double) {}
    void knowUndecodable(const QString &) {}
    bool waitFor(const std::function<bool()> &condition) { return testsupport::waitFor(condition); }

    // Runs `action` once a playing player has met the end of its track but not yet told it, as
    // when the main thread was busy while the track ended: before the first call queued to the
    // player that comes when its position is at the end.
    bool beforeTheEndIsTold(AudioPlayer &player, const std::function<void()> &action)
    {
        AtTheEnd filter(player, action);
        player.installEventFilter(&filter);
        return waitFor([&] { return filter.done; });
    }

private:
    struct AtTheEnd : QObject {
        AtTheEnd(AudioPlayer &player, const std::function<void()> &action) : player(player), action(action) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (!done && event->type() == QEvent::MetaCall && player.isPlaying()
                && player.currentTime() >= player.duration() - 0.05) {
                done = true;
                action();
            }
            return false;
        }
        AudioPlayer &player;
        const std::function<void()> &action;
        bool done = false;
    };
};

// The double on virtual time. It decodes nothing, so it is told what the real one finds in a file.
class FakePlayers {
public:
    FakePlayers() : m_factory(testsupport::FakeAudioPlayerFactory::installNew()) {}
    ~FakePlayers() { AudioPlayerFactory::install(nullptr); }
    void knowTrack(const QString &path, double seconds) { m_factory->setDuration(path, seconds); }
    void knowUndecodable(const QString &path) { m_factory->failFor(path); }
    // Moves virtual time on in small steps until the condition holds, for at most a virtual minute.
    bool waitFor(const std::function<bool()> &condition)
    {
        for (int waited = 0; !condition(); waited += kStepMs) {
            if (waited >= 60000)
                return false;
            m_time.advance(kStepMs);
        }
        return true;
    }

    // Its end is told at the very time it comes: the action runs just before.
    bool beforeTheEndIsTold(AudioPlayer &player, const std::function<void()> &action)
    {
        if (!waitFor([&] { return !player.isPlaying() || player.currentTime() >= player.duration() - 0.025; })
            || !player.isPlaying())
            return false;
        action();
        return true;
    }

private:
    static constexpr int kStepMs = 10;
    platform::VirtualTime m_time;
    testsupport::FakeAudioPlayerFactory *m_factory;
};

// What the player's load handler was told.
struct Loads {
    int count = 0;
    bool ready = false;
    bool readyAtAnswer = false;
};

// What the player's finish handler was told.
struct Ends {
    int count = 0;
    bool successfully = false;
    bool playingAtEnd = true;
    double timeAtEnd = -1;
};

template <class Players> class AudioPlayerContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const sample::Catalogue catalogue = sample::Catalogue::make(false, 0);
        const sample::Track &track = *catalogue.findTrack(catalogue.programmes.first().classes.first().trackIds.first());
        seconds = track.seconds;
        ASSERT_GE(seconds, 2);
        // Named like a downloaded track: no extension, the player finds the format itself.
        trackFile = writeFile(QString::number(track.id), sample::WavTone::ofSeconds(track.toneHz, track.seconds).bytes());
        players.knowTrack(trackFile, seconds);
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The player once its load has answered; nullptr when it failed.
    std::unique_ptr<AudioPlayer> load(const QString &path)
    {
        return testsupport::loadedAudioPlayer(path, [this](const std::function<bool()> &c) { return players.waitFor(c); });
    }

    // A player still loading, whose answers are counted.
    std::unique_ptr<AudioPlayer> startLoading(const QString &path, Loads &loads)
    {
        std::unique_ptr<AudioPlayer> player = AudioPlayerFactory::shared().playerWithContentsOfFile(path);
        if (player)
            player->setLoadHandler([&loads](AudioPlayer &loaded, bool ready) {
                ++loads.count;
                loads.ready = ready;
                loads.readyAtAnswer = loaded.isReady();
            });
        return player;
    }

    // Nothing of the file is known yet, and nothing plays.
    static void expectLoading(AudioPlayer &player)
    {
        EXPECT_EQ(player.loadState(), AudioPlayer::LoadState::Loading);
        EXPECT_FALSE(player.play());
        EXPECT_FALSE(player.isPlaying());
        EXPECT_DOUBLE_EQ(player.duration(), 0.0);
        EXPECT_DOUBLE_EQ(player.currentTime(), 0.0);
    }

    // Counts the ends the player tells, and what it looked like at each.
    static void countEnds(AudioPlayer &player, Ends &ends)
    {
        player.setFinishHandler([&ends](AudioPlayer &finished, bool successfully) {
            ++ends.count;
            ends.successfully = successfully;
            ends.playingAtEnd = finished.isPlaying();
            ends.timeAtEnd = finished.currentTime();
        });
    }

    // Lets `elapsed` seconds of playing pass, measured by another player of the same track.
    void letPlay(double elapsed)
    {
        std::unique_ptr<AudioPlayer> witness = load(trackFile);
        ASSERT_TRUE(witness && witness->play());
        ASSERT_TRUE(players.waitFor([&] { return witness->currentTime() >= elapsed; }));
    }

    QTemporaryDir dir;
    Players players;
    QString trackFile;
    int seconds = 0;
};

struct Names {
    template <class Players> static std::string GetName(int)
    {
        return std::is_same_v<Players, RealPlayers> ? "Real" : "Fake";
    }
};
using Kinds = ::testing::Types<RealPlayers, FakePlayers>;
TYPED_TEST_SUITE(AudioPlayerContract, Kinds, Names);

// The player is there at once and loads meanwhile; the answer comes once, later, from the event
// loop, and only then is the track's duration known.
TYPED_TEST(AudioPlayerContract, ATrackLoadsAfterTheCallAndThenKnowsItsDuration)
{
    Loads loads;
    std::unique_ptr<AudioPlayer> player = this->startLoading(this->trackFile, loads);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->path(), this->trackFile);
    EXPECT_EQ(loads.count, 0) << "not from inside the call";
    this->expectLoading(*player);

    ASSERT_TRUE(this->players.waitFor([&] { return loads.count > 0; }));
    EXPECT_TRUE(loads.ready);
    EXPECT_TRUE(loads.readyAtAnswer);
    EXPECT_EQ(player->loadState(), AudioPlayer::LoadState::Ready);
    EXPECT_EQ(player->path(), this->trackFile);
    EXPECT_NEAR(player->duration(), this->seconds, 0.05);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->prepareToPlay());
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    EXPECT_FALSE(player->isPlaying());
    this->letPlay(0.3);
    EXPECT_EQ(loads.count, 1) << "told once";
}

TYPED_TEST(AudioPlayerContract, PlaysAndStandsWherePausedOrStopped)
{
    std::unique_ptr<AudioPlayer> player = this->load(this->trackFile);
    ASSERT_TRUE(player);
    Ends ends;
    this->countEnds(*player, ends);

    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(this->players.waitFor([&] { return player->currentTime() > 0.2; }));
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    const double pausedAt = player->currentTime();
    this->letPlay(0.3);
    EXPECT_NEAR(player->currentTime(), pausedAt, 0.05);

    // Resumed from there.
    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GE(player->currentTime(), pausedAt - 0.05);
    ASSERT_TRUE(this->players.waitFor([&] { return player->currentTime() > pausedAt + 0.2; }));
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    const double stoppedAt = player->currentTime();
    EXPECT_GT(stoppedAt, pausedAt);
    this->letPlay(0.3);
    EXPECT_NEAR(player->currentTime(), stoppedAt, 0.05);
    EXPECT_EQ(ends.count, 0);
}

TYPED_TEST(AudioPlayerContract, MovesStayInsideTheTrackAndPlayOnFromThere)
{
    std::unique_ptr<AudioPlayer> player = this->load(this->trackFile);
    ASSERT_TRUE(player);
    player->setCurrentTime(-3);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    player->setCurrentTime(this->seconds + 5);
    EXPECT_NEAR(player->currentTime(), this->seconds, 0.05);
    player->setCurrentTime(1.5);
    EXPECT_NEAR(player->currentTime(), 1.5, 0.001);
    EXPECT_FALSE(player->isPlaying()) << "a move does not start it";

    EXPECT_TRUE(player->play());
    EXPECT_GE(player->currentTime(), 1.45);
    ASSERT_TRUE(this->players.waitFor([&] { return player->currentTime() > 1.7; }));
    // A playing player plays on from where it was moved.
    player->setCurrentTime(0.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.5, 0.05);
    ASSERT_TRUE(this->players.waitFor([&] { return player->currentTime() > 0.7; }));
    EXPECT_LT(player->currentTime(), 1.5);
}

// Calls that follow each other before the player has settled the last one: the last move wins,
// and a pause right after a play holds the position.
TYPED_TEST(AudioPlayerContract, QuickCallsEndWhereTheLastOneSaid)
{
    std::unique_ptr<AudioPlayer> player = this->load(this->trackFile);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->play());
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    const double pausedAt = player->currentTime();
    EXPECT_LT(pausedAt, 0.2);
    this->letPlay(0.3);
    EXPECT_NEAR(player->currentTime(), pausedAt, 0.05);

    player->setCurrentTime(1.8);
    player->setCurrentTime(0.9);
    EXPECT_NEAR(player->currentTime(), 0.9, 0.001);
    this->letPlay(0.3);
    EXPECT_NEAR(player->currentTime(), 0.9, 0.05) << "settled at the last move, not the one before";

    EXPECT_TRUE(player->play());
    player->setCurrentTime(1.6);
    player->setCurrentTime(0.4);
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(this->players.waitFor([&] { return player->currentTime() > 0.6; }));
    EXPECT_LT(player->currentTime(), 1.2) << "plays on from the last move";
    player->stop();
}

TYPED_TEST(AudioPlayerContract, TellsTheEndOnceAndThenStartsAgainFromTheBeginning)
{
    std::unique_ptr<AudioPlayer> player = this->load(this->trackFile);
    ASSERT_TRUE(player);
    Ends ends;
    this->countEnds(*player, ends);
    const double duration = player->duration();
    player->setCurrentTime(duration - 0.4);
    EXPECT_TRUE(player->play());

    ASSERT_TRUE(this->players.waitFor([&] { return ends.count > 0; }));
    EXPECT_TRUE(ends.successfully);
    EXPECT_FALSE(ends.playingAtEnd);
    EXPECT_NEAR(ends.timeAtEnd, duration, 0.05);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), duration, 0.05);
    this->letPlay(0.6);
    EXPECT_EQ(ends.count, 1) << "one end, told once";

    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_LT(player->currentTime(), 0.5);
    player->stop();
}

// The main thread may be busy while a track ends: a move made before the player has told that end
// wins over it, and the track plays on from the place moved to.
TYPED_TEST(AudioPlayerContract, AMoveMadeBeforeTheEndIsToldPlaysOnFromThere)
{
    std::unique_ptr<AudioPlayer> player = this->load(this->trackFile);
    ASSERT_TRUE(player);
    Ends ends;
    this->countEnds(*player, ends);
    player->setCurrentTime(player->duration() - 0.4);
    ASSERT_TRUE(player->play());

    ASSERT_TRUE(this->players.beforeTheEndIsTold(*player, [&] { player->setCurrentTime(0.5); }));
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(this->players.waitFor([&] { return player->currentTime() > 0.7; }));
    EXPECT_LT(player->currentTime(), 1.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends.count, 0);
    player->stop();
}

// A pause right after playing tells where the track stood, also when a move came before: the
// place moved to counts only until the player has got there.
TYPED_TEST(AudioPlayerContract, APauseAfterAMoveTellsWhereTheTrackStood)
{
    std::unique_ptr<AudioPlayer> player = this->load(this->trackFile);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->play());
    player->setCurrentTime(0.3);
    double from = 0.3;
    // Rounds: whether the pipeline is still pausing when asked depends on its threads' timing.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(this->players.waitFor([&] { return player->currentTime() >= from + 0.2; }));
        const double playedTo = player->currentTime();
        player->pause();
        from = player->currentTime();
        EXPECT_NEAR(from, playedTo, 0.05);
        ASSERT_TRUE(player->play());
    }
    player->stop();
}

// The handler may let its player go, as the next track replaces it; a player let go while it
// plays tells nothing more.
TYPED_TEST(AudioPlayerContract, APlayerLetGoTellsNothingMore)
{
    std::unique_ptr<AudioPlayer> player = this->load(this->trackFile);
    ASSERT_TRUE(player);
    Ends ends;
    player->setFinishHandler([&](AudioPlayer &, bool) {
        ++ends.count;
        player.reset();
    });
    player->setCurrentTime(player->duration() - 0.3);
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(this->players.waitFor([&] { return ends.count > 0; }));
    EXPECT_FALSE(player);

    player = this->load(this->trackFile);
    ASSERT_TRUE(player);
    player->setFinishHandler([&](AudioPlayer &, bool) { ++ends.count; });
    player->setCurrentTime(player->duration() - 0.3);
    ASSERT_TRUE(player->play());
    player.reset();
    this->letPlay(0.6); // past where it would have ended
    EXPECT_EQ(ends.count, 1);
}

QByteArray noise()
{
    QByteArray b;
    for (int i = 0; i < 5000; ++i)
        b.append(char((i * 7919 + i / 3) & 0xFF));
    return b;
}

// A file it cannot play gives a player all the same, whose load fails later; it never plays.
TYPED_TEST(AudioPlayerContract, AFileItCannotPlayFailsItsLoadLater)
{
    enum Kind { Missing, Folder, Undecodable };
    // A WAV header whose format chunk is cut off, then noise.
    QByteArray truncatedWav = sample::WavTone::headerFor(22050).left(20);
    for (int i = 0; i < 400; ++i)
        truncatedWav.append(char((i * 97 + 13) & 0xFF));
    const struct {
        const char *name;
        Kind kind;
        QByteArray bytes;
    } cases[] = {
        {"missing", Missing, {}},
        {"folder", Folder, {}},
        {"empty", Undecodable, {}},
        {"html", Undecodable, "<html><body>Not found</body></html>\n"},
        {"noise", Undecodable, noise()},
        {"truncatedWav", Undecodable, truncatedWav},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString path = this->dir.filePath(c.name);
        if (c.kind == Folder) {
            ASSERT_TRUE(QDir(this->dir.path()).mkdir(c.name));
        }
        if (c.kind == Undecodable) {
            path = this->writeFile(c.name, c.bytes);
            this->players.knowUndecodable(path);
        }
        Loads loads;
        std::unique_ptr<AudioPlayer> player = this->startLoading(path, loads);
        ASSERT_TRUE(player);
        EXPECT_EQ(loads.count, 0) << "not from inside the call";
        this->expectLoading(*player);
        ASSERT_TRUE(this->players.waitFor([&] { return loads.count > 0; }));
        EXPECT_FALSE(loads.ready);
        EXPECT_EQ(player->loadState(), AudioPlayer::LoadState::Failed);
        EXPECT_FALSE(player->prepareToPlay());
        EXPECT_FALSE(player->play());
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(loads.count, 1);
    }
    EXPECT_TRUE(this->load(this->trackFile)) << "the same player still plays a track";
}

// A player let go while it loads tells nothing; the load handler may let its player go.
TYPED_TEST(AudioPlayerContract, APlayerLetGoWhileLoadingTellsNothing)
{
    const QString undecodable = this->writeFile("undecodable", noise());
    this->players.knowUndecodable(undecodable);
    Loads dropped;
    for (const QString &path : {this->trackFile, undecodable, this->dir.filePath("missing")}) {
        std::unique_ptr<AudioPlayer> player = this->startLoading(path, dropped);
        ASSERT_TRUE(player);
        player.reset();
    }

    Loads loads;
    std::unique_ptr<AudioPlayer> player = this->startLoading(this->trackFile, loads);
    ASSERT_TRUE(player);
    player->setLoadHandler([&](AudioPlayer &, bool ready) {
        ++loads.count;
        loads.ready = ready;
        player.reset();
    });
    ASSERT_TRUE(this->players.waitFor([&] { return loads.count > 0; }));
    EXPECT_TRUE(loads.ready);
    EXPECT_FALSE(player);
    this->letPlay(0.3); // long past the loads of the players let go
    EXPECT_EQ(dropped.count, 0);
    EXPECT_EQ(loads.count, 1);
}

} // namespace
