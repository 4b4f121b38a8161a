// The media plugin as the program loads it (MediaModule::loadFrom on a folder): a plugin that is
// missing, is no plugin, is of another version or does not load stops nothing. The log says why,
// and the media side that stands in fails as the screens expect of a file or film that cannot be
// played. Loading the real plugin from the program's folder is quorvane-media-check's part.
#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayer.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/MediaModule.h"
#include "platform/media/UnavailableFilmPlayer.h"
#include "platform/media/UnavailableMediaModule.h"

#include "MediaFactory.h"
#include "support/FreshDocumentsTest.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

using platform::MediaModule;

namespace {

struct PluginCase {
    const char *name;
    const char *source; // the file put in the folder as the plugin: "" none, else a path or text
    bool isFile;        // `source` is a file to copy, else the plugin's text
    const char *why;    // in the log
};

void PrintTo(const PluginCase &c, std::ostream *out)
{
    *out << c.name;
}

class MediaPluginTest : public FreshDocumentsTest, public ::testing::WithParamInterface<PluginCase> {
protected:
    // A plugin folder holding what the case puts there.
    QString pluginFolder()
    {
        const PluginCase &c = GetParam();
        const QString plugin = m_folder.filePath(QLatin1String(MediaModule::kPluginFileName));
        if (c.isFile) {
            EXPECT_TRUE(QFile::copy(QString::fromUtf8(c.source), plugin)) << c.source;
        } else if (*c.source) {
            QFile file(plugin);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.source) > 0);
        }
        return m_folder.path();
    }

    QTemporaryDir m_folder;
};

TEST_P(MediaPluginTest, AFaultyPluginStopsNothingAndTheLogSaysWhy)
{
    qunsetenv("QV_FOREIGN_MEDIA_PLUGIN_RAN");
    const MediaModule &module = MediaModule::loadFrom(pluginFolder());
    EXPECT_EQ(&module, &platform::unavailableMediaModule());
    const QByteArray log = readAll(platform::Log::filePath());
    EXPECT_TRUE(log.contains("no media plugin: " + QFile::encodeName(m_folder.path())));
    EXPECT_TRUE(log.contains(GetParam().why)) << log.constData();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QV_FOREIGN_MEDIA_PLUGIN_RAN")) << "no code of a refused plugin runs";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MediaPluginTest,
    ::testing::Values(PluginCase{"Missing", "", false, "there is no plugin"},
                      PluginCase{"NotAPlugin", "not a shared library\n", false, "it is not a plugin"},
                      PluginCase{"OfAnotherVersion", QV_FOREIGN_MEDIA_PLUGIN, true, "it is of another version"},
                      PluginCase{"DoesNotLoad", QV_BROKEN_MEDIA_PLUGIN, true, "it does not load"}),
    [](const ::testing::TestParamInfo<PluginCase> &info) { return std::string(info.param.name); });

// Without the plugin every audio player fails its load (the screens' "cannot be played"), every
// film run ends in an error with a description, and there is no audio output to offer.
TEST(UnavailableMediaModule, ItsPlayersFailAsAFileOrFilmThatCannotBePlayed)
{
    const MediaModule &module = platform::unavailableMediaModule();
    QTemporaryDir dir;
    QFile track(dir.filePath(QStringLiteral("track")));
    ASSERT_TRUE(track.open(QIODevice::WriteOnly) && track.write(sample::MediaFactory::trackWav(440, 1)) > 0);
    track.close();
    // A player all the same, whose load fails later, as the real one's does for such a file.
    std::unique_ptr<platform::AudioPlayer> player = module.makeAudioPlayerFactory()->playerWithContentsOfFile(track.fileName());
    ASSERT_TRUE(player);
    int answers = 0;
    bool ready = true;
    player->setLoadHandler([&](platform::AudioPlayer &, bool loaded) {
        ++answers;
        ready = loaded;
    });
    EXPECT_EQ(player->loadState(), platform::AudioPlayer::LoadState::Loading);
    EXPECT_EQ(answers, 0) << "not from inside the call";
    ASSERT_TRUE(testsupport::waitFor([&] { return answers > 0; }));
    EXPECT_FALSE(ready);
    EXPECT_EQ(player->loadState(), platform::AudioPlayer::LoadState::Failed);
    EXPECT_FALSE(player->play());
    EXPECT_TRUE(module.makeAudioRouteSource()->outputs().isEmpty());

    std::unique_ptr<platform::FilmPlayer> film =
        module.makeFilmPlayerFactory()->playerWithUrl(QUrl(QStringLiteral("http://127.0.0.1:1/film.mp4")));
    ASSERT_TRUE(film && film->view());
    QList<QPair<platform::FilmPlayer::FinishReason, QString>> finished;
    QObject::connect(film.get(), &platform::FilmPlayer::finished,
                     [&](platform::FilmPlayer::FinishReason reason, const QString &description) {
                         finished.append({reason, description});
                     });
    film->prepareToPlay();
    film->play();
    EXPECT_TRUE(finished.isEmpty()) << "told from the event loop";
    ASSERT_TRUE(testsupport::waitFor([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished.at(0).first, platform::FilmPlayer::FinishReason::Error);
    EXPECT_EQ(finished.at(0).second, platform::UnavailableFilmPlayer::kErrorDescription);
    EXPECT_EQ(film->playbackState(), platform::FilmPlayer::PlaybackState::Stopped);
    testsupport::runPostedEvents();
    EXPECT_EQ(finished.size(), 1) << "one end for the one run";

    // The next run ends the same way; a player destroyed first tells nothing.
    film->play();
    ASSERT_TRUE(testsupport::waitFor([&] { return finished.size() == 2; }));
    film->play();
    film.reset();
    testsupport::runPostedEvents();
    EXPECT_EQ(finished.size(), 2);
}

} // namespace
