// The audio player double that screen tests use: it plays on virtual time.
#include "support/VirtualTime.h"
#include "platform/media/AudioPlayerFactory.h"
#include "support/FakeAudioPlayerFactory.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::AudioPlayer;
using platform::AudioPlayerFactory;
using testsupport::FakeAudioPlayerFactory;

namespace {

// Each test gets a fresh temporary folder, a fake factory installed as the shared one, and a
// virtual clock whose advance takes milliseconds, while player positions read in seconds.
class FakeAudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        factory = FakeAudioPlayerFactory::installNew();
    }
    // Clears the shared factory again, so a later test does not reach this fixture's fake.
    void TearDown() override { AudioPlayerFactory::install(nullptr); }

    // The body only makes the file exist; the factory refuses a path with no file, as the last
    // test shows.
    QString existingFile(const QString &name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("audio");
        return f.fileName();
    }

    QTemporaryDir dir;
    FakeAudioPlayerFactory *factory = nullptr;
    platform::VirtualTime time;
};

TEST_F(FakeAudioPlayerTest, PlaysWithVirtualTimeAndTellsTheEndOnce)
{
    const QString path = existingFile("1");
    factory->setDuration(path, 10);
    std::unique_ptr<AudioPlayer> player = AudioPlayerFactory::shared().playerWithContentsOfFile(path);
    ASSERT_TRUE(player);
    EXPECT_EQ(factory->lastPlayer(), player.get());
    int ends = 0;
    player->setFinishHandler([&](AudioPlayer &, bool successfully) {
        EXPECT_TRUE(successfully);
        ++ends;
    });

    player->prepareToPlay();
    player->play();
    // 4000 ms of virtual time moves a playing track to 4.0 s; the 30000 ms that pass while paused
    // leave it there.
    time.advance(4000);
    EXPECT_DOUBLE_EQ(player->currentTime(), 4.0);
    player->pause();
    time.advance(30000);
    EXPECT_DOUBLE_EQ(player->currentTime(), 4.0);
    EXPECT_EQ(ends, 0) << "a paused player does not end";

    player->setCurrentTime(9.5);
    player->play();
    // Seeking to 9.5 in a 10 s track leaves 0.5 s: 499 ms stop one short of the end, and the next
    // 1 ms reaches 10.0 and reports success once.
    time.advance(499);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(player->isPlaying());
    time.advance(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 10.0);
    // A further minute after the end brings no second report: the end is told once per play.
    time.advance(60000);
    EXPECT_EQ(ends, 1);

    // Played again after its end, it starts from the beginning; moves stay inside the track.
    player->play();
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    player->setCurrentTime(25);
    EXPECT_DOUBLE_EQ(player->currentTime(), 10.0);
    // The seek to 25 was clamped to 10.0, and the end is reported on the next clock step, even a
    // zero one.
    time.advance(0);
    EXPECT_EQ(ends, 2);
    // The log keeps setCurrentTime with the value passed in, not the clamped one.
    EXPECT_EQ(factory->lastPlayer()->calls(),
              (QStringList{"prepareToPlay", "play", "pause", "setCurrentTime 9.5", "play", "play", "setCurrentTime 25"}));
}

TEST_F(FakeAudioPlayerTest, TheHandlerMayDestroyThePlayerAndADestroyedPlayerStaysQuiet)
{
    const QString path = existingFile("2");
    factory->setDefaultDuration(3);
    std::unique_ptr<AudioPlayer> player = AudioPlayerFactory::shared().playerWithContentsOfFile(path);
    ASSERT_TRUE(player);
    int ends = 0;
    player->setFinishHandler([&](AudioPlayer &, bool) {
        ++ends;
        // The handler destroys the player from inside its own finish call; afterwards the factory
        // no longer names it as the last player.
        player.reset();
    });
    player->play();
    time.advance(3000);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player);
    EXPECT_EQ(factory->lastPlayer(), nullptr);

    player = AudioPlayerFactory::shared().playerWithContentsOfFile(path);
    player->setFinishHandler([&](AudioPlayer &, bool) { ++ends; });
    player->play();
    time.advance(1000);
    // Destroyed 1 s into a 3 s track, this player never reports an end, so ends keeps the first
    // player's single count.
    player.reset();
    time.advance(5000);
    EXPECT_EQ(ends, 1);
}

TEST_F(FakeAudioPlayerTest, CreationFailsForAMissingFileAndForAFileMadeToFail)
{
    const QString good = existingFile("3");
    const QString bad = existingFile("4");
    factory->failFor(bad);
    // Both failing requests still appear in requestedPaths, while players() holds only the one
    // created.
    EXPECT_FALSE(AudioPlayerFactory::shared().playerWithContentsOfFile(dir.filePath("missing")));
    EXPECT_FALSE(AudioPlayerFactory::shared().playerWithContentsOfFile(bad));
    const auto player = AudioPlayerFactory::shared().playerWithContentsOfFile(good);
    ASSERT_TRUE(player);
    // With no setDuration or setDefaultDuration in this test, the player takes kDefaultDuration.
    EXPECT_DOUBLE_EQ(player->duration(), FakeAudioPlayerFactory::kDefaultDuration);
    EXPECT_EQ(factory->requestedPaths(), (QStringList{dir.filePath("missing"), bad, good}));
    EXPECT_EQ(factory->players().size(), 1);
}

} // namespace
