// The real audio player (Qt Multimedia on GStreamer), headless.
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"

#include "MediaFactory.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using platform::AudioPlayer;
using platform::AudioPlayerFactory;

namespace {

class RealAudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AudioPlayerFactory::install(nullptr); // the real one
    }

    // Named like a downloaded track: no extension, the player finds the format itself.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

struct EndSeen {
    int count = 0;
    bool successfully = false;
    bool playingAtEnd = true;
    double timeAtEnd = -1;
};

TEST_F(RealAudioPlayerTest, PlaysAShortWavToItsEndAndTellsOnce)
{
    std::unique_ptr<AudioPlayer> player =
        AudioPlayerFactory::shared().playerWithContentsOfFile(writeFile("400101", sample::MediaFactory::trackWav(440, 1)));
    ASSERT_TRUE(player);
    // Known at once, without waiting for anything.
    EXPECT_NEAR(player->duration(), 1.0, 0.05);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    EXPECT_FALSE(player->isPlaying());

    EndSeen end;
    const double duration = player->duration();
    player->setFinishHandler([&](AudioPlayer &finished, bool successfully) {
        ++end.count;
        end.successfully = successfully;
        end.playingAtEnd = finished.isPlaying();
        end.timeAtEnd = finished.currentTime();
        player.reset(); // the handler may let the player go, as the next track replaces it
    });
    EXPECT_TRUE(player->prepareToPlay());
    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());

    ASSERT_TRUE(testsupport::waitFor([&] { return end.count > 0; }));
    EXPECT_EQ(end.count, 1);
    EXPECT_TRUE(end.successfully);
    EXPECT_FALSE(end.playingAtEnd);
    EXPECT_NEAR(end.timeAtEnd, duration, 0.05);
    EXPECT_FALSE(player);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(end.count, 1);
}

TEST_F(RealAudioPlayerTest, PausesMovesAndResumesFromWhereItWasMoved)
{
    std::unique_ptr<AudioPlayer> player =
        AudioPlayerFactory::shared().playerWithContentsOfFile(writeFile("400102", sample::MediaFactory::trackWav(330, 1)));
    ASSERT_TRUE(player);
    int ends = 0;
    player->setFinishHandler([&](AudioPlayer &, bool) { ++ends; });

    ASSERT_TRUE(player->play());
    ASSERT_TRUE(testsupport::waitFor([&] { return player->currentTime() > 0.1; }));
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    const double pausedAt = player->currentTime();
    EXPECT_GT(pausedAt, 0.1);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_DOUBLE_EQ(player->currentTime(), pausedAt);
    EXPECT_EQ(ends, 0);

    // Moves are kept inside the track.
    player->setCurrentTime(-3);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    player->setCurrentTime(0.9);
    EXPECT_NEAR(player->currentTime(), 0.9, 0.001);
    player->play();
    EXPECT_GE(player->currentTime(), 0.85);
    ASSERT_TRUE(testsupport::waitFor([&] { return ends > 0; }));
    EXPECT_EQ(ends, 1);

    // After its end it starts again from the beginning.
    EXPECT_TRUE(player->play());
    EXPECT_LT(player->currentTime(), 0.5);
    player->stop();
    EXPECT_FALSE(player->isPlaying());
}

struct Unplayable {
    enum Kind { Missing, File, Folder };
    const char *name;
    QByteArray bytes;
    Kind kind = File;
};

class UnplayableFileTest : public RealAudioPlayerTest, public ::testing::WithParamInterface<Unplayable> {
};

TEST_P(UnplayableFileTest, IsNotMade)
{
    const Unplayable &c = GetParam();
    const QString path = c.kind == Unplayable::File ? writeFile(c.name, c.bytes) : dir.filePath(c.name);
    if (c.kind == Unplayable::Folder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(c.name));
    }
    EXPECT_FALSE(AudioPlayerFactory::shared().playerWithContentsOfFile(path));
}

QByteArray truncatedWav()
{
    // A WAV header whose format chunk is cut off, then noise.
    QByteArray b = sample::MediaFactory::trackWav(440, 1).left(20);
    for (int i = 0; i < 400; ++i)
        b.append(char((i * 97 + 13) & 0xFF));
    return b;
}

QByteArray noise()
{
    QByteArray b;
    for (int i = 0; i < 5000; ++i)
        b.append(char((i * 7919 + i / 3) & 0xFF));
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnplayableFileTest,
    ::testing::Values(Unplayable{"missing", {}, Unplayable::Missing}, Unplayable{"folder", {}, Unplayable::Folder},
                      Unplayable{"empty", {}}, Unplayable{"html", "<html><body>Not found</body></html>\n"},
                      Unplayable{"noise", noise()}, Unplayable{"truncatedWav", truncatedWav()}),
    [](const ::testing::TestParamInfo<Unplayable> &info) { return std::string(info.param.name); });

} // namespace
