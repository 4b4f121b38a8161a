// A class of three 40 MB tracks downloaded through the class screen from the sample server on
// loopback, against curl fetching the same three files in the same run. Reports throughput and
// the growth of the process's peak memory during a download.
#include "SampleServer.h"
#include "core/api/ObjectMapper.h"
#include "app/QVAppDelegate.h"
#include "core/services/SVReachability.h"
#include "core/store/CoreDataManager.h"
#include "library/QVClassViewController.h"
#include "platform/foundation/Files.h"
#include "support/MemoryUserDefaults.h"
#include "support/Wait.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

using testsupport::flushDeletes;
using testsupport::waitFor;

// Each track's audio body as the sample server is told to make it: 40 * 1000 * 1000 = 40,000,000
// bytes, so one run of three tracks moves 120,000,000 bytes, which main reports as 120 MB in
// decimal megabytes.
constexpr qint64 kTrackBytes = 40 * 1000 * 1000;
constexpr int kTracks = 3;

// Our throughput over curl's that the class screen is held to.
constexpr double kGoalRatio = 1.1;

// Best seconds per run of each side, for the closing comparison.
double g_bestScreenSeconds = 0;
// Zero means that side has no completed run yet; keepBest and the report in main both depend on
// that.
double g_bestCurlSeconds = 0;

// Keeps the smallest time seen, with 0 taken as unset. For example, runs of 1.4, 1.2 and 1.3 s
// leave 1.2.
void keepBest(double &best, double seconds)
{
    if (best == 0 || seconds < best)
        best = seconds;
}

// The machine's loopback counts as Wi-Fi here.
class WiFi : public platform::NetworkStatusSource {
public:
    // Every status query answers ReachableViaWiFi whatever the real network does.
    int currentStatus() const override { return ReachableViaWiFi; }
};

// One server and store for the whole run: a class cut down to its first three tracks.
struct Setup {
    // Created in start and kept for the whole run, so both benchmarks download from the same
    // server.
    std::unique_ptr<sample::SampleServer> server;
    QTemporaryDir folder;
    int classId = 0;
    // The audio addresses of the kept routines, in order; BM_CurlSameFiles fetches exactly these.
    QStringList urls;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<QVAppDelegate> delegate;
    // A guarded pointer, so it reads null if the controller is deleted.
    QPointer<platform::NavigationController> navigation;

    // Works in a fixed order: server, trimmed catalogue, store, defaults, network source, then UI.
    // It returns false at the first failure and leaves the later members unset.
    bool start()
    {
        sample::ServerOptions options;
        options.trackAudioBytes = kTrackBytes;
        server = std::make_unique<sample::SampleServer>(options);
        if (!server->start())
            return false;
        QJsonObject answer = QJsonDocument::fromJson(server->catalogue().releasesJson(server->baseUrl())).object();
        QJsonArray releases = answer.value("releases").toArray();
        QJsonObject programme = releases.at(0).toObject();
        QJsonObject aClass = programme.value("list").toArray().at(0).toObject();
        QJsonArray routines = aClass.value("routines").toArray();
        // A class with three routines or fewer keeps all of them.
        while (routines.size() > kTracks)
            routines.removeLast();
        for (const QJsonValue &routine : routines)
            urls << routine.toObject().value("audio").toString();
        // The QJson containers hold copies, so each edited level has to be written back into its
        // parent. The class goes into the programme's list, and the programme goes into releases.
        // Without this, answer would still carry the untrimmed class.
        aClass.insert("routines", routines);
        aClass.insert("tracks_count", kTracks);
        classId = aClass.value("id").toInt();
        programme.insert("list", QJsonArray{aClass});
        answer.insert("releases", QJsonArray{programme});

        // The store goes in before mapping, because the mapper writes into sharedInstance.
        CoreDataManager::install(std::make_unique<CoreDataManager>(folder.filePath("store.sqlite")));
        if (!ObjectMapper(CoreDataManager::sharedInstance()).mapReleases(QJsonDocument(answer).toJson()).success)
            return false;

        platform::UserDefaults::install(std::make_unique<platform::MemoryUserDefaults>());
        platform::UserDefaults::shared().setBool(QStringLiteral("CLASS-TUTORIAL-SHOWN"), true);
        platform::NetworkStatusSource::install(std::make_unique<WiFi>());
        // Waits up to 5000 ms for SVReachability to produce its reachability object once the WiFi
        // source is installed.
        if (!waitFor([] { return SVReachability::shared().reachability() != nullptr; }, 5000))
            return false;
        platform::Animator::shared().setInstant(true);
        window = std::make_unique<platform::Window>(568);
        delegate = std::make_unique<QVAppDelegate>();
        // An empty root controller; each iteration pushes its class screen above it and pops it
        // off again.
        navigation = new platform::NavigationController(new platform::ViewController);
        window->setRootViewController(navigation);
        delegate->setNavigationControllerWelcome(navigation);
        return true;
    }
};

Setup &setup()
{
    // The static initializer runs once, on the first call, so both benchmarks share one Setup. A
    // failed start is only printed to stderr.
    static Setup *instance = [] {
        auto *s = new Setup;
        if (!s->start())
            std::fprintf(stderr, "download bench: could not set up the sample server\n");
        return s;
    }();
    return *instance;
}

void BM_ClassScreenDownload(benchmark::State &state)
{
    Setup &s = setup();
    double peakGrowthMb = 0;
    for (auto _ : state) {
        // Each iteration gets its own empty documents folder, which is removed when the
        // iteration's scope ends.
        QTemporaryDir documents;
        platform::Files::setDocumentsDirectory(documents.path());
        auto *screen = new QVClassViewController;
        screen->setCurrentClassId(s.classId);
        s.delegate->addClassScreen(screen, s.classId);
        s.navigation->push(screen, false);
        // Lets the push settle before the clock starts.
        QCoreApplication::processEvents();

        // Resetting the peak makes VmHWM restart from the current size, so VmHWM minus `before` is
        // the growth during this download in kB. For example, 250000 - 200000 kB gives 50 MB after
        // dividing by 1000.
        bench::resetPeak();
        const qint64 before = bench::procStatusKb("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        screen->syncClassDetailsWithServer();
        // Allows up to 120000 ms. On a timeout the benchmark is marked skipped and the loop stops.
        if (!waitFor([screen] { return screen->isAllTracksDownLoaded(); }, 120000)) {
            state.SkipWithError("the download did not complete");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        keepBest(g_bestScreenSeconds, double(clock.nsecsElapsed()) / 1e9);
        peakGrowthMb = std::max(peakGrowthMb, double(bench::procStatusKb("VmHWM:") - before) / 1000.0);

        // Popping, dropping the screen and flushing deferred deletes means the next iteration
        // starts with no class screen left over.
        s.navigation->pop(false);
        s.delegate->dropClassScreen(screen);
        flushDeletes();
    }
    // Counts every iteration as three full tracks; three iterations give 360,000,000 bytes.
    state.SetBytesProcessed(state.iterations() * kTracks * kTrackBytes);
    state.counters["peak_growth_MB"] = peakGrowthMb;
    state.counters["largest_track_MB"] = double(kTrackBytes) / 1e6;
}

void BM_CurlSameFiles(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        QTemporaryDir target;
        // With --fail, an HTTP error status makes curl exit non-zero. Each -o pairs one address
        // with its own file, named 0, 1 and 2.
        QStringList arguments{QStringLiteral("-s"), QStringLiteral("--fail")};
        for (int i = 0; i < s.urls.size(); ++i)
            arguments << QStringLiteral("-o") << target.filePath(QString::number(i)) << s.urls.at(i);
        QProcess curl;
        QElapsedTimer clock;
        clock.start();
        curl.start(QStringLiteral("curl"), arguments);
        // The server runs on this process's threads: keep the loop turning while curl fetches.
        if (!curl.waitForStarted() || !waitFor([&curl] { return curl.state() == QProcess::NotRunning; }, 120000)
            || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        keepBest(g_bestCurlSeconds, double(clock.nsecsElapsed()) / 1e9);
    }
    state.SetBytesProcessed(state.iterations() * kTracks * kTrackBytes);
}

// Each benchmark runs exactly three iterations. The times come from SetIterationTime and are shown
// in ms.
BENCHMARK(BM_ClassScreenDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurlSameFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        // If either side never completed a run, its best is still 0 and nothing is compared.
        if (g_bestScreenSeconds <= 0 || g_bestCurlSeconds <= 0)
            return;
        const double mb = double(kTracks * kTrackBytes) / 1e6;
        // Curl's seconds over the screen's seconds equals the screen's throughput over curl's. For
        // example, 1.32 s against 1.2 s gives 1.10, which meets kGoalRatio; 120 MB in 1.2 s is 100
        // MB/s.
        const double ratio = g_bestCurlSeconds / g_bestScreenSeconds;
        std::printf("best runs: class screen %.0f MB/s, curl %.0f MB/s, ratio %.2f (goal %.2f or more: %s)\n",
                    mb / g_bestScreenSeconds, mb / g_bestCurlSeconds, ratio, kGoalRatio,
                    ratio >= kGoalRatio ? "met" : "NOT met");
    });
}
