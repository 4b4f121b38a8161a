// The film player's start: from the tap that opens the film screen on a sample film streamed over
// loopback to the screen drawn (tap to visible) and to the film's first frame drawn (the first
// frame handed to the film's view, then the view rendered with it), beside gst-play-1.0 opening
// the same address (its video sink, forced to decoded BGRA, reports the first buffer in
// GStreamer's debug log: we take the wall time from starting the process to that line, and the
// log's own time stamp, which counts from gst_init).
//
// The first film of a session is measured in fresh processes, as gst-play-1.0 is: each child
// starts GStreamer on a worker as the class screen does when it shows
// (startMediaBackendInBackground()) and taps at once ("tap at once", the worst case: the start
// has just begun) or once it has finished ("tap after the start"), or taps with no start ahead
// ("no start ahead", what the program would do without it). Later films are measured in this
// process, with its resident memory (VmRSS) after the first and the tenth film.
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
#include "support/RealFilmPlayerFactory.h"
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
#include <QThreadPool>
#include <gst/gst.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using testsupport::waitFor;

constexpr int kClassId = 4001;
constexpr int kRuns = 10;
constexpr int kColdRuns = 5;

QList<double> g_ours;       // ms, later films
QList<double> g_gstWall;    // ms, process start to first buffer
QList<double> g_gstStamp;   // ms, gst_init to first buffer
QList<double> g_coldAtOnceFrame, g_coldAtOnceTap, g_coldPreparedFrame, g_coldPreparedTap, g_coldNoneFrame,
    g_coldNoneTap; // ms, fresh processes
double g_oursCold = -1;
double g_oursColdTap = -1;
double g_registryFrame = -1; // ms, the first child's, which finds no GStreamer registry and builds it
long g_rssBefore = -1, g_rssAfterFirst = -1, g_rssAfterTenth = -1; // kB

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

struct Opening {
    double tapToVisible = -1; // ms, the film screen drawn
    double firstFrame = -1;   // ms, the film's first frame drawn
};

// Takes the time on `clock` when `screen` or a widget on it is first painted (an opaque child
// covering the whole screen, the film's view, is painted in its stead). The window's frame goes
// out in the same turn of the loop, before anything queued meanwhile runs.
class PaintSpy : public QObject {
public:
    PaintSpy(QWidget *screen, const QElapsedTimer &clock) : m_screen(screen), m_clock(clock) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_paintedMs < 0 && event->type() == QEvent::Paint && watched->isWidgetType()
            && (watched == m_screen || m_screen->isAncestorOf(static_cast<QWidget *>(watched))))
            m_paintedMs = double(m_clock.nsecsElapsed()) / 1e6;
        return false;
    }
    double paintedMs() const { return m_paintedMs; }

private:
    QWidget *m_screen;
    const QElapsedTimer &m_clock;
    double m_paintedMs = -1;
};

// Taps for the film screen, waits for it to be drawn, then for its film's first frame drawn.
Opening openToFirstFrame(Setup &s)
{
    Opening opening;
    platform::ViewController *root = s.window->rootViewController();
    QElapsedTimer clock;
    clock.start();
    ClassPages::presentVideo({s.film, kClassId, 0, QStringLiteral("1.film")});
    auto *screen = qobject_cast<QVVideoPlayerViewController *>(root->presentedViewController());
    if (!screen)
        return opening;
    PaintSpy spy(screen->view(), clock);
    QCoreApplication::instance()->installEventFilter(&spy);
    while (spy.paintedMs() < 0 && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::instance()->removeEventFilter(&spy);
    opening.tapToVisible = spy.paintedMs();
    // The player is made once the screen has been drawn.
    waitFor([screen] { return screen->moviePlayer() != nullptr; }, 20000);
    platform::QtFilmPlayer *player = testsupport::qtFilm(screen->moviePlayer());
    if (!player || !waitFor([player] { return player->framesArrived() > 0; }, 20000))
        return opening;
    player->view()->grab(); // the view drawn with that frame
    opening.firstFrame = double(clock.nsecsElapsed()) / 1e6;
    screen->popToBakView();
    waitFor([root] { return !root->presentedViewController(); }, 5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opening;
}

// A child process's one first film: `mode` "at-once" taps as GStreamer's start on a worker
// begins, "prepared" once it has finished, "none" with no start ahead. Prints
// "cold <tap to visible> <first frame>".
int coldChild(const QByteArray &mode)
{
    Setup &s = setup();
    if (mode != "none")
        platform::startMediaBackendInBackground(); // as the class screen does when it shows
    if (mode == "prepared"
        && !waitFor([] { return gst_is_initialized() && QThreadPool::globalInstance()->activeThreadCount() == 0; }, 20000))
        return 1;
    const Opening opening = openToFirstFrame(s);
    std::printf("cold %.1f %.1f\n", opening.tapToVisible, opening.firstFrame);
    std::fflush(stdout);
    return opening.firstFrame < 0 ? 1 : 0;
}

// The first film in fresh processes (this program run again as a child), `mode` as coldChild.
// Runs one child; its tap to visible and first frame in ms, or an empty list.
QList<double> runColdChild(const char *mode)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold-child=%1").arg(QLatin1String(mode))});
    const bool done = child.waitForFinished(60000);
    const QList<QByteArray> line = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (!done || child.exitCode() != 0 || line.size() != 3 || line[0] != "cold")
        return {};
    return {line[1].toDouble(), line[2].toDouble()};
}

void BM_FirstFilmFreshProcess(benchmark::State &state, const char *mode, QList<double> *frames, QList<double> *taps)
{
    // The home folder is new (scripts/with-keyring): the first GStreamer program builds the
    // registry there, which a member's machine has from earlier sessions. Reported apart.
    if (g_registryFrame < 0) {
        const QList<double> first = runColdChild("at-once");
        g_registryFrame = first.isEmpty() ? 0 : first[1];
    }
    for (auto _ : state) {
        const QList<double> result = runColdChild(mode);
        if (result.isEmpty()) {
            state.SkipWithError("the child showed no frame");
            break;
        }
        *taps << result[0];
        *frames << result[1];
        state.SetIterationTime(result[1] / 1000);
    }
}

void BM_FilmScreenFirstFrame(benchmark::State &state)
{
    Setup &s = setup();
    if (g_oursCold < 0) {
        // The first in this process, tapped as the preparation starts.
        g_rssBefore = long(bench::procStatusKb("VmRSS:"));
        platform::startMediaBackendInBackground();
        const Opening first = openToFirstFrame(s);
        g_oursCold = first.firstFrame;
        g_oursColdTap = first.tapToVisible;
        g_rssAfterFirst = long(bench::procStatusKb("VmRSS:"));
    }
    for (auto _ : state) {
        const double ms = openToFirstFrame(s).firstFrame;
        if (ms < 0) {
            state.SkipWithError("no frame came");
            break;
        }
        g_ours << ms;
        if (g_ours.size() == 9)
            g_rssAfterTenth = long(bench::procStatusKb("VmRSS:")); // the first and nine more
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

BENCHMARK_CAPTURE(BM_FirstFilmFreshProcess, tap_at_once, "at-once", &g_coldAtOnceFrame, &g_coldAtOnceTap)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kColdRuns);
BENCHMARK_CAPTURE(BM_FirstFilmFreshProcess, tap_after_the_start, "prepared", &g_coldPreparedFrame, &g_coldPreparedTap)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kColdRuns);
BENCHMARK_CAPTURE(BM_FirstFilmFreshProcess, no_start_ahead, "none", &g_coldNoneFrame, &g_coldNoneTap)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kColdRuns);
BENCHMARK(BM_GstPlayFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_FilmScreenFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--cold-child=")) {
            bench::preferOffscreen();
            platform::pinMediaBackend();
            QApplication app(argc, argv);
            return coldChild(arg.mid(int(qstrlen("--cold-child="))));
        }
    }
    return bench::runBenchmarks(argc, argv, [] {
        const double gstWall = median(g_gstWall);
        const auto verdict = [](bool met) { return met ? "met" : "NOT MET"; };
        std::printf("gst-play-1.0 cold, median of %lld: %.1f ms from process start (%.1f ms from gst_init)\n",
                    qlonglong(g_gstWall.size()), gstWall, median(g_gstStamp));
        const auto first = [&](const char *what, const QList<double> &frames, const QList<double> &taps) {
            const double frame = median(frames);
            const double ratio = gstWall > 0 ? frame / gstWall : -1.0;
            std::printf("first film, %s, median of %lld fresh processes: first frame %.1f ms, %.2f x gst-play-1.0 "
                        "(goal <= 1.5: %s); tap to visible %.1f ms (goal <= 100: %s)\n",
                        what, qlonglong(frames.size()), frame, ratio, verdict(ratio > 0 && ratio <= 1.5), median(taps),
                        verdict(median(taps) >= 0 && median(taps) <= 100));
        };
        std::printf("first film with no GStreamer registry yet (built on the starting worker): %.1f ms\n", g_registryFrame);
        first("tap at once", g_coldAtOnceFrame, g_coldAtOnceTap);
        first("tap after the start", g_coldPreparedFrame, g_coldPreparedTap);
        first("no start ahead", g_coldNoneFrame, g_coldNoneTap);
        const double later = median(g_ours);
        std::printf("this process: first film %.1f ms (tap to visible %.1f ms); later films, median of %lld: %.1f ms "
                    "(goal <= 50: %s)\n",
                    g_oursCold, g_oursColdTap, qlonglong(g_ours.size()), later, verdict(later >= 0 && later <= 50));
        std::printf("resident memory (VmRSS): %ld kB before any film, %ld kB after the first, %ld kB after the tenth\n",
                    g_rssBefore, g_rssAfterFirst, g_rssAfterTenth);
    });
}
