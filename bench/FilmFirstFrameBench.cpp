// The film player's start: from opening the film screen on a sample film streamed over loopback
// to its first frame drawn (the first frame handed to the video item, then the film's view
// rendered with it), beside gst-play-1.0 opening the same address (its video sink, forced to
// decoded BGRA, reports the first buffer in GStreamer's debug log: we take the wall time from
// starting the process to that line, and the log's own time stamp, which counts from gst_init).
#include "SampleServer.h"
#include "app/VideoPage.h"
#include "core/api/ObjectMapper.h"
#include "core/store/CoreDataManager.h"
#include "library/ClassPages.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/QtFilmPlayer.h"
#include "platform/services/AnalyticsRouter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"
#include "playback/QVVideoPlayerViewController.h"
#include "support/MemoryUserDefaults.h"
#include "support/RecordingAnalyticsRouter.h"
#include "support/Wait.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using testsupport::waitFor;

constexpr int kClassId = 4001;
constexpr int kRuns = 10;

QList<double> g_ours;       // ms
QList<double> g_gstWall;    // ms, process start to first buffer
QList<double> g_gstStamp;   // ms, gst_init to first buffer
double g_oursCold = -1;

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Setup {
    QTemporaryDir documents;
    std::unique_ptr<sample::SampleServer> server;
    std::unique_ptr<platform::Window> window;
    QUrl film;
};

Setup &setup()
{
    static Setup *s = [] {
        auto *s = new Setup;
        platform::Files::setDocumentsDirectory(s->documents.path());
        platform::UserDefaults::install(std::make_unique<platform::MemoryUserDefaults>());
        platform::AnalyticsRouter::install(std::make_unique<platform::RecordingAnalyticsRouter>());
        platform::Animator::shared().setInstant(true);
        platform::Fonts::registerAll();
        s->server = std::make_unique<sample::SampleServer>();
        if (!s->server->start())
            qFatal("the sample server did not start");
        CoreDataManager::install(std::make_unique<CoreDataManager>(s->documents.filePath(QStringLiteral("store.sqlite"))));
        ObjectMapper(CoreDataManager::sharedInstance()).mapReleases(s->server->catalogue().releasesJson(s->server->baseUrl()));
        const sample::WorkoutClass *aClass = s->server->catalogue().findClass(kClassId);
        QList<int> ids = aClass->trackIds;
        std::sort(ids.begin(), ids.end());
        s->film = QUrl(s->server->url(s->server->catalogue().findTrack(ids.first())->videoPath()));
        // The server makes a film on its first request: not part of what is measured.
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(s->film));
        waitFor([reply] { return reply->isFinished(); }, 60000);
        delete reply;
        s->window = std::make_unique<platform::Window>(568);
        s->window->makeKeyAndVisible();
        s->window->setRootViewController(new platform::ViewController);
        installVideoPage();
        return s;
    }();
    return *s;
}

// Opens the film screen and waits for its first frame drawn; ms, or a negative number.
double openToFirstFrame(Setup &s)
{
    platform::ViewController *root = s.window->rootViewController();
    QElapsedTimer clock;
    clock.start();
    ClassPages::presentVideo({s.film, kClassId, 0, QStringLiteral("1.film")});
    auto *screen = qobject_cast<QVVideoPlayerViewController *>(root->presentedViewController());
    auto *player = screen ? qobject_cast<platform::QtFilmPlayer *>(screen->moviePlayer()) : nullptr;
    if (!player || !waitFor([player] { return player->framesArrived() > 0; }, 20000))
        return -1;
    player->view()->grab(); // the view drawn with that frame
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    screen->popToBakView();
    waitFor([root] { return !root->presentedViewController(); }, 5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

void BM_FilmScreenFirstFrame(benchmark::State &state)
{
    Setup &s = setup();
    if (g_oursCold < 0)
        g_oursCold = openToFirstFrame(s); // the first in the process loads GStreamer's plug-ins
    for (auto _ : state) {
        const double ms = openToFirstFrame(s);
        if (ms < 0) {
            state.SkipWithError("no frame came");
            break;
        }
        g_ours << ms;
        state.SetIterationTime(ms / 1000);
    }
}

void BM_GstPlayFirstFrame(benchmark::State &state)
{
    const QString gstPlay = QStandardPaths::findExecutable(QStringLiteral("gst-play-1.0"));
    if (gstPlay.isEmpty()) {
        state.SkipWithError("gst-play-1.0 is not installed (gstreamer1.0-plugins-base-apps)");
        return;
    }
    Setup &s = setup();
    for (auto _ : state) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GST_DEBUG"), QStringLiteral("basesink:5"));
        env.insert(QStringLiteral("GST_DEBUG_NO_COLOR"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        QByteArray log;
        double wallMs = -1;
        double stampMs = -1;
        QElapsedTimer clock;
        QObject::connect(&process, &QProcess::readyReadStandardError, &process, [&] {
            log += process.readAllStandardError();
            const qsizetype at = log.indexOf("<vsink> preroll buffer");
            if (at < 0 || wallMs >= 0)
                return;
            wallMs = double(clock.nsecsElapsed()) / 1e6;
            // "0:00:00.239223780  6872 ..." at the start of that line
            const qsizetype lineStart = log.lastIndexOf('\n', at) + 1;
            const QList<QByteArray> hms = log.mid(lineStart, 18).trimmed().split(':');
            if (hms.size() == 3)
                stampMs = (hms[0].toDouble() * 3600 + hms[1].toDouble() * 60 + hms[2].toDouble()) * 1000;
        });
        clock.start();
        process.start(gstPlay, {QStringLiteral("--no-interactive"),
                                QStringLiteral("--videosink=videoconvert ! video/x-raw,format=BGRA ! fakesink sync=true name=vsink"),
                                QStringLiteral("--audiosink=fakesink"), s.film.toString()});
        const bool seen = waitFor([&] { return wallMs >= 0 || process.state() == QProcess::NotRunning; }, 20000);
        process.kill();
        process.waitForFinished(5000);
        if (!seen || wallMs < 0) {
            state.SkipWithError("gst-play-1.0 showed no frame");
            break;
        }
        g_gstWall << wallMs;
        g_gstStamp << stampMs;
        state.SetIterationTime(wallMs / 1000);
    }
}

BENCHMARK(BM_FilmScreenFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_GstPlayFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        const double ours = median(g_ours);
        const double gstWall = median(g_gstWall);
        std::printf("first frame, median of %lld: film screen %.1f ms (first in the process %.1f ms); gst-play-1.0 "
                    "%.1f ms from process start (%.1f ms from gst_init); ratio %.2f\n",
                    qlonglong(g_ours.size()), ours, g_oursCold, gstWall, median(g_gstStamp),
                    gstWall > 0 ? ours / gstWall : -1.0);
    });
}
