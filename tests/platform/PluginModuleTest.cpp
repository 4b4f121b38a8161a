// The media and network plugins as the program loads them (MediaModule::loadFrom and
// NetworkModule::loadFrom on a folder): a plugin that is missing, is no plugin, is of another
// version or does not load stops nothing. The log says why, and the side that stands in fails as
// the screens expect of a file or film that cannot be played, or of a request without a
// connection. Loading the real plugins from the program's folder is quorvane-media-check's and
// quorvane-net-check's part.
#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayer.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/MediaModule.h"
#include "platform/media/UnavailableFilmPlayer.h"
#include "platform/media/UnavailableMediaModule.h"
#include "platform/net/DownloadBar.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkModule.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/net/UnavailableNetworkModule.h"
#include "platform/net/UrlDataReader.h"

#include "MediaFactory.h"
#include "support/FreshDocumentsTest.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <tuple>

using platform::MediaModule;
using platform::NetworkModule;

namespace {

// One module of the program that is a plugin: its file, what its loader gives, its stand-in and
// the faulty plugins made for it.
struct ModuleKind {
    const char *name;
    const char *fileName;
    const char *logged; // "no <kind> plugin: "
    const void *(*loadFrom)(const QString &folder);
    const void *standIn;
    const char *foreignPlugin;
    const char *brokenPlugin;
};

const ModuleKind kMedia{"Media", MediaModule::kPluginFileName, "no media plugin: ",
                        [](const QString &folder) -> const void * { return &MediaModule::loadFrom(folder); },
                        &platform::unavailableMediaModule(), QV_FOREIGN_MEDIA_PLUGIN, QV_BROKEN_MEDIA_PLUGIN};
const ModuleKind kNetwork{"Network", NetworkModule::kPluginFileName, "no network plugin: ",
                          [](const QString &folder) -> const void * { return &NetworkModule::loadFrom(folder); },
                          &platform::unavailableNetworkModule(), QV_FOREIGN_NETWORK_PLUGIN, QV_BROKEN_NETWORK_PLUGIN};

enum class Put { Nothing, Text, Foreign, Broken };

struct PluginCase {
    const char *name;
    Put put;         // what lies in the folder as the plugin
    const char *why; // in the log
};

void PrintTo(const ModuleKind *kind, std::ostream *out)
{
    *out << kind->name;
}

void PrintTo(const PluginCase &c, std::ostream *out)
{
    *out << c.name;
}

class PluginModuleTest : public FreshDocumentsTest,
                         public ::testing::WithParamInterface<std::tuple<const ModuleKind *, PluginCase>> {
protected:
    const ModuleKind &kind() const { return *std::get<0>(GetParam()); }

    // A plugin folder holding what the case puts there.
    QString pluginFolder()
    {
        const QString plugin = m_folder.filePath(QLatin1String(kind().fileName));
        switch (std::get<1>(GetParam()).put) {
        case Put::Nothing:
            break;
        case Put::Text: {
            QFile file(plugin);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("not a shared library\n") > 0);
            break;
        }
        case Put::Foreign:
            EXPECT_TRUE(QFile::copy(QString::fromUtf8(kind().foreignPlugin), plugin));
            break;
        case Put::Broken:
            EXPECT_TRUE(QFile::copy(QString::fromUtf8(kind().brokenPlugin), plugin));
            break;
        }
        return m_folder.path();
    }

    QTemporaryDir m_folder;
};

TEST_P(PluginModuleTest, AFaultyPluginStopsNothingAndTheLogSaysWhy)
{
    qunsetenv("QV_FOREIGN_PLUGIN_RAN");
    EXPECT_EQ(kind().loadFrom(pluginFolder()), kind().standIn);
    const QByteArray log = readAll(platform::Log::filePath());
    EXPECT_TRUE(log.contains(kind().logged + QFile::encodeName(m_folder.path()))) << log.constData();
    EXPECT_TRUE(log.contains(std::get<1>(GetParam()).why)) << log.constData();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QV_FOREIGN_PLUGIN_RAN")) << "no code of a refused plugin runs";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PluginModuleTest,
    ::testing::Combine(::testing::Values(&kMedia, &kNetwork),
                       ::testing::Values(PluginCase{"Missing", Put::Nothing, "there is no plugin"},
                                         PluginCase{"NotAPlugin", Put::Text, "it is not a plugin"},
                                         PluginCase{"OfAnotherVersion", Put::Foreign, "it is of another version"},
                                         PluginCase{"DoesNotLoad", Put::Broken, "it does not load"})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param).name;
    });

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

class NoNetworkDelegate : public platform::DownloadBarDelegate {
public:
    void downloadBarUpdated(platform::DownloadBar *, double) override { ++updates; }
    void downloadBarFinished(platform::DownloadBar *, const QByteArray &, int, qint64) override { ++finishes; }
    void downloadBarFailed(platform::DownloadBar *bar, const QString &error) override
    {
        failures.append(error);
        EXPECT_FALSE(bar->isRunning());
    }

    int updates = 0;
    int finishes = 0;
    QStringList failures;
};

// Without the plugin every request ends, later, in a transport error (the screens' "no
// connection"), every download in a failure unless it was stopped first, the reader reads nothing
// and the network counts as not reachable.
TEST(UnavailableNetworkModule, ItsRequestsFailAsWithoutAConnection)
{
    const NetworkModule &module = platform::unavailableNetworkModule();
    QObject owner;
    QPointer<platform::HttpClient> client = module.makeHttpClient(QUrl(QStringLiteral("http://127.0.0.1:1/")), &owner);
    ASSERT_TRUE(client);
    std::optional<platform::HttpResponse> answer;
    client->get(QUrl(QStringLiteral("api/releases")), {}, [&](const platform::HttpResponse &response) { answer = response; });
    EXPECT_FALSE(answer) << "told from the event loop";
    ASSERT_TRUE(testsupport::waitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->transportError);
    EXPECT_EQ(answer->status, 0);
    EXPECT_FALSE(answer->isSuccess());
    EXPECT_EQ(answer->errorString, QLatin1String(platform::kNoNetworkPluginError));

    // A client gone before its answer calls back no more.
    bool called = false;
    client->postForm(QUrl(QStringLiteral("api/auth")), {}, [&](const platform::HttpResponse &) { called = true; });
    delete client.data();
    testsupport::runPostedEvents();
    EXPECT_FALSE(called);

    NoNetworkDelegate delegate;
    const QUrl url(QStringLiteral("http://127.0.0.1:1/class.zip"));
    platform::DownloadBar *bar = module.startDownloadBar(url, 30, &delegate, &owner);
    bar->setDestinationFile(QDir::temp().filePath(QStringLiteral("never-written")));
    EXPECT_TRUE(bar->isRunning());
    EXPECT_EQ(bar->url(), url);
    ASSERT_TRUE(testsupport::waitFor([&] { return !delegate.failures.isEmpty(); }));
    EXPECT_EQ(delegate.failures, QStringList{QLatin1String(platform::kNoNetworkPluginError)});
    EXPECT_FALSE(bar->writeFailed() || bar->tooLarge() || bar->refusedByDelegate());
    EXPECT_FALSE(QFile::exists(bar->destinationFile()));

    // A bar stopped, or whose delegate is gone, tells nothing.
    module.startDownloadBar(url, 30, &delegate, &owner)->stop();
    {
        NoNetworkDelegate gone;
        module.startDownloadBar(url, 30, &gone, &owner);
    }
    testsupport::runPostedEvents();
    EXPECT_EQ(delegate.failures.size(), 1);
    EXPECT_EQ(delegate.updates + delegate.finishes, 0);

    EXPECT_EQ(module.makeUrlDataReader()->read(QUrl(QStringLiteral("http://127.0.0.1:1/picture.png"))), std::nullopt);
    EXPECT_EQ(module.makeNetworkStatusSource()->currentStatus(), platform::NetworkStatusSource::NotReachable);
}

} // namespace
