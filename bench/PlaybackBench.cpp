// The audio player's playback on the real platform player (Qt Multimedia on GStreamer): the start
// latency from playOrPause to the first advance of the position, against a bare GStreamer playbin
// started on the same file in this process; the longest stall of the main thread while a track
// starts or changes; the silence between two tracks of a class; and the CPU time of playing 30 s,
// against gst-play-1.0.
#include "MediaFactory.h"
#include "core/store/Excersises.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MediaBackend.h"
#include "platform/services/AnalyticsRouter.h"
#include "playback/ClassPlayback.h"
#include "support/RecordingAnalyticsRouter.h"
#include "support/Wait.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <sys/resource.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

using testsupport::waitFor;

constexpr int kClassId = 9001;
constexpr int kShortSeconds = 2;
constexpr int kLongSeconds = 30;
constexpr int kLongTrackId = 900199;

double g_ourStartMs = -1;
double g_playbinStartMs = -1;
double g_startStallMs = -1;
double g_changeStallMs = 0;
double g_coldStartMs = -1;
double g_coldStallMs = -1;
double g_ourCpuPercent = -1;
double g_gstCpuPercent = -1;
double g_ourOverheadMs = -1;
double g_gstOverheadMs = -1;

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The longest time the main thread went without turning its event loop while the watch lived:
// a 1-ms timer notes the gap between its ticks, from the watch's start to its last look.
class StallWatch {
public:
    StallWatch()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] { look(); });
        m_clock.start();
        m_tick.start(1);
    }
    double longestMs()
    {
        look();
        return m_longestMs;
    }

private:
    void look()
    {
        const double now = msSince(m_clock);
        m_longestMs = std::max(m_longestMs, now - m_lastMs);
        m_lastMs = now;
    }

    QTimer m_tick;
    QElapsedTimer m_clock;
    double m_lastMs = 0;
    double m_longestMs = 0;
};

// Lets the event loop idle for `ms`, or until `done` is called.
void idle(int ms, const std::function<void(std::function<void()>)> &arm = {})
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (arm)
        arm([&loop] { loop.quit(); });
    loop.exec();
}

Excersises track(int id, int seconds)
{
    Excersises t;
    t.track_id = id;
    t.name = QStringLiteral("Track %1").arg(id);
    t.track_title = QStringLiteral("Bench");
    t.track_audio_asset_id = 700000 + id % 1000;
    t.track_time = seconds;
    return t;
}

QString trackPath(int trackId)
{
    return platform::Files::documentPath(QStringLiteral("Downloads/%1/%2").arg(kClassId).arg(trackId));
}

// The class's files: two short tracks and one of 30 s, as the class download stores them.
struct Setup {
    QTemporaryDir documents;
    QList<Excersises> shortTracks;
    Excersises longTrack;

    bool start()
    {
        platform::Files::setDocumentsDirectory(documents.path());
        platform::AnalyticsRouter::install(std::make_unique<platform::RecordingAnalyticsRouter>());
        shortTracks = {track(900101, kShortSeconds), track(900102, kShortSeconds)};
        longTrack = track(kLongTrackId, kLongSeconds);
        bool written = true;
        for (const Excersises &t : shortTracks)
            written &= platform::Files::writeAtomically(trackPath(int(*t.track_id)),
                                                        sample::MediaFactory::trackWav(440, kShortSeconds));
        written &= platform::Files::writeAtomically(trackPath(kLongTrackId),
                                                    sample::MediaFactory::trackWav(330, kLongSeconds));
        return written;
    }
};

Setup &setup()
{
    static Setup *instance = [] {
        auto *s = new Setup;
        if (!s->start())
            std::fprintf(stderr, "playback bench: could not write the tracks\n");
        return s;
    }();
    return *instance;
}

std::unique_ptr<ClassPlayback> playbackOf(const QList<Excersises> &tracks)
{
    auto playback = std::make_unique<ClassPlayback>();
    playback->setCurrentClassId(QString::number(kClassId));
    playback->setCurrent_index(0);
    playback->setArrayTracks(tracks);
    return playback;
}

bool advanced(const ClassPlayback &playback)
{
    const platform::AudioPlayer *player = playback.audioPlayer();
    return player && player->currentTime() > 0;
}

// From the member's play to the first advance of the position (the file's load included), and
// the main thread's longest stall meanwhile. The process's first start is measured apart and not
// counted: as in the application, it comes after the media side was prepared on a worker, which
// the class screen starts when it shows (a track is only ever played from that screen on).
void BM_StartLatency(benchmark::State &state)
{
    Setup &s = setup();
    const auto start = [&](double &firstAdvanceMs, double &stallMs) {
        std::unique_ptr<ClassPlayback> playback = playbackOf(s.shortTracks);
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        playback->playOrPause();
        const double returnsMs = msSince(clock);
        const bool moved = waitFor([&] { return advanced(*playback); }, 5000);
        firstAdvanceMs = msSince(clock);
        stallMs = watch.longestMs();
        playback->releaseAudioPlayer();
        return moved ? returnsMs : -1;
    };
    if (g_coldStartMs < 0) {
        platform::startMediaBackendInBackground();
        // The member looks at the class screen a moment before a tap: GStreamer has started.
        QThreadPool::globalInstance()->waitForDone();
        if (start(g_coldStartMs, g_coldStallMs) < 0)
            g_coldStartMs = -1;
    }
    double returnsMs = 0;
    double totalMs = 0;
    double stallMs = 0;
    for (auto _ : state) {
        double firstAdvanceMs = 0;
        double stall = 0;
        const double returned = start(firstAdvanceMs, stall);
        if (returned < 0) {
            state.SkipWithError("the position never moved");
            break;
        }
        returnsMs += returned;
        totalMs += firstAdvanceMs;
        stallMs = std::max(stallMs, stall);
        state.SetIterationTime(firstAdvanceMs / 1000);
    }
    g_ourStartMs = totalMs / double(state.iterations());
    g_startStallMs = stallMs;
    state.counters["playOrPause_returns_ms"] = benchmark::Counter(returnsMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_stall_ms"] = stallMs;
}

// The same start on a bare GStreamer playbin in this process: PLAYING on the file, then the first
// position above 0, looked at as often as for the player.
void BM_PlaybinStartLatency(benchmark::State &state)
{
    setup();
    gst_init(nullptr, nullptr);
    gchar *uri = gst_filename_to_uri(qPrintable(trackPath(int(*setup().shortTracks.first().track_id))), nullptr);
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        GstElement *playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin) {
            state.SkipWithError("no playbin");
            break;
        }
        g_object_set(playbin, "uri", uri, nullptr);
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        const bool moved = waitFor(
            [&] {
                gint64 position = 0;
                return gst_element_query_position(playbin, GST_FORMAT_TIME, &position) && position > 0;
            },
            5000);
        const double firstAdvanceMs = msSince(clock);
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(playbin);
        if (!moved) {
            state.SkipWithError("the playbin's position never moved");
            break;
        }
        totalMs += firstAdvanceMs;
        state.SetIterationTime(firstAdvanceMs / 1000);
    }
    g_free(uri);
    g_playbinStartMs = totalMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// Next, then previous, on a playing class: the time from the request to the new track's first
// advance, and the main thread's longest stall meanwhile.
void BM_NextAndPrevious(benchmark::State &state)
{
    Setup &s = setup();
    double stallMs = 0;
    for (auto _ : state) {
        std::unique_ptr<ClassPlayback> playback = playbackOf(s.shortTracks);
        playback->playOrPause();
        if (!waitFor([&] { return advanced(*playback); }, 5000)) {
            state.SkipWithError("the first track never moved");
            break;
        }
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        playback->swipeRight();
        const bool next = waitFor([&] { return playback->current_index() == 1 && advanced(*playback); }, 5000);
        playback->swipeLeft();
        const bool previous = waitFor([&] { return playback->current_index() == 0 && advanced(*playback); }, 5000);
        state.SetIterationTime(msSince(clock) / 2000);
        stallMs = std::max(stallMs, watch.longestMs());
        playback->releaseAudioPlayer();
        if (!next || !previous) {
            state.SkipWithError("a changed track never moved");
            break;
        }
    }
    g_changeStallMs = std::max(g_changeStallMs, stallMs);
    state.counters["longest_stall_ms"] = stallMs;
}

// The silence between the end of one track and the first sound of the next: the moment the
// second track's position starts, less what it had already played, against the moment the first
// one reached its end (its first advance plus what was left).
void BM_GapBetweenTracks(benchmark::State &state)
{
    Setup &s = setup();
    double endToNoticeMs = 0;
    double stallMs = 0;
    for (auto _ : state) {
        std::unique_ptr<ClassPlayback> playback = playbackOf(s.shortTracks);
        QElapsedTimer clock;
        std::optional<StallWatch> watch; // from the first advance: the load ahead and the change
        double noticedAt = -1;
        QObject observer;
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("CURRENT-TRACK-CHANGED"),
            [&](const platform::Notification &) { noticedAt = double(clock.nsecsElapsed()) / 1e9; });
        clock.start();
        playback->playOrPause();
        if (!waitFor([&] { return advanced(*playback); }, 5000)) {
            state.SkipWithError("the first track never moved");
            break;
        }
        watch.emplace();
        const double firstAt = double(clock.nsecsElapsed()) / 1e9;
        const double firstPosition = playback->audioPlayer()->currentTime();
        const double firstDuration = playback->audioPlayer()->duration();
        if (!waitFor([&] { return playback->current_index() == 1 && advanced(*playback); }, 15000)) {
            state.SkipWithError("the second track never moved");
            break;
        }
        const double secondAt = double(clock.nsecsElapsed()) / 1e9;
        const double secondPosition = playback->audioPlayer()->currentTime();
        const double firstEnd = firstAt + (firstDuration - firstPosition);
        state.SetIterationTime(std::max(0.0, (secondAt - secondPosition) - firstEnd));
        endToNoticeMs = std::max(endToNoticeMs, (noticedAt - firstEnd) * 1000);
        stallMs = std::max(stallMs, watch->longestMs());
        playback->releaseAudioPlayer();
    }
    g_changeStallMs = std::max(g_changeStallMs, stallMs);
    state.counters["end_to_change_notice_ms"] = endToNoticeMs;
    state.counters["longest_stall_ms"] = stallMs;
}

void reportThirtySeconds(benchmark::State &state, double wallSeconds, double cpuSeconds, double &cpuPercent,
                         double &overheadMs)
{
    state.SetIterationTime(wallSeconds);
    cpuPercent = cpuSeconds / wallSeconds * 100;
    overheadMs = (wallSeconds - kLongSeconds) * 1000;
    state.counters["cpu_percent_of_one_core"] = cpuPercent;
    state.counters["wall_minus_audio_ms"] = overheadMs;
}

// 30 s of audio from the member's play to the end of the class: CPU time of the whole process.
void BM_PlayerPlays30s(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        std::unique_ptr<ClassPlayback> playback = playbackOf({s.longTrack});
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer clock;
        clock.start();
        playback->playOrPause();
        idle((kLongSeconds + 10) * 1000, [&](std::function<void()> quit) {
            QObject::connect(playback.get(), &ClassPlayback::classEnded, playback.get(), quit);
        });
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        if (playback->current_index() != 1) {
            state.SkipWithError("the track did not end");
            break;
        }
        reportThirtySeconds(state, wall, cpuSeconds(RUSAGE_SELF) - cpuBefore, g_ourCpuPercent, g_ourOverheadMs);
    }
}

void BM_GstPlayPlays30s(benchmark::State &state)
{
    const QString gstPlay = QStandardPaths::findExecutable(QStringLiteral("gst-play-1.0"));
    if (gstPlay.isEmpty()) {
        state.SkipWithError("gst-play-1.0 is not installed (gstreamer1.0-plugins-base-apps)");
        return;
    }
    setup();
    for (auto _ : state) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
        QElapsedTimer clock;
        clock.start();
        process.start(gstPlay, {QStringLiteral("--no-interactive"), QStringLiteral("-q"), trackPath(kLongTrackId)});
        if (!process.waitForStarted()) {
            state.SkipWithError("gst-play-1.0 did not start");
            break;
        }
        idle((kLongSeconds + 10) * 1000, [&](std::function<void()> quit) {
            QObject::connect(&process, &QProcess::finished, &process, quit);
        });
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        if (process.state() != QProcess::NotRunning || process.exitCode() != 0) {
            state.SkipWithError("gst-play-1.0 failed");
            break;
        }
        reportThirtySeconds(state, wall, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore, g_gstCpuPercent, g_gstOverheadMs);
    }
}

BENCHMARK(BM_StartLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlaybinStartLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_NextAndPrevious)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GapBetweenTracks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlayerPlays30s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GstPlayPlays30s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        if (g_ourStartMs >= 0) {
            std::printf("track start: main thread stalled %.1f ms at most (goal <= 16 ms); first advance %.1f ms "
                        "after playOrPause (goal <= 100 ms)\n",
                        g_startStallMs, g_ourStartMs);
            if (g_playbinStartMs > 0)
                std::printf("  a bare playbin on the same file: %.1f ms; ratio %.2f (goal <= 1.2)\n", g_playbinStartMs,
                            g_ourStartMs / g_playbinStartMs);
            std::printf("  the process's first start, after the class screen's preparation of the media side: stall %.1f ms (goal <= 16 ms), first advance "
                        "%.1f ms\n",
                        g_coldStallMs, g_coldStartMs);
        }
        std::printf("track changes (next, previous, the load ahead, the advance at a track's end): main thread "
                    "stalled %.1f ms at most (goal <= 16 ms)\n",
                    g_changeStallMs);
        if (g_ourCpuPercent >= 0 && g_gstCpuPercent >= 0)
            std::printf("30 s of audio: the player %.1f%% of a core (%.0f ms beyond the audio), gst-play-1.0 %.1f%% "
                        "(%.0f ms beyond)\n",
                        g_ourCpuPercent, g_ourOverheadMs, g_gstCpuPercent, g_gstOverheadMs);
    });
}
