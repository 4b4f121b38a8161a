// The audio player's playback on the real platform player (Qt Multimedia on GStreamer), against
// gst-play-1.0 on the same file: the start latency from playOrPause to the first advance of the
// position, the silence between two tracks of a class, and the CPU time of playing 30 s.
#include "MediaFactory.h"
#include "core/store/Excersises.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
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
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using testsupport::waitFor;

constexpr int kClassId = 9001;
constexpr int kShortSeconds = 2;
constexpr int kLongSeconds = 30;
constexpr int kLongTrackId = 900199;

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

// From the member's play to the first advance of the position (the file's load included).
void BM_StartLatency(benchmark::State &state)
{
    Setup &s = setup();
    double returnsMs = 0;
    for (auto _ : state) {
        std::unique_ptr<ClassPlayback> playback = playbackOf(s.shortTracks);
        QElapsedTimer clock;
        clock.start();
        playback->playOrPause();
        returnsMs += double(clock.nsecsElapsed()) / 1e6;
        if (!waitFor([&] { return advanced(*playback); }, 5000)) {
            state.SkipWithError("the position never moved");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        playback->releaseAudioPlayer();
    }
    // How long the call itself takes (the file's load), on average.
    state.counters["playOrPause_returns_ms"] = benchmark::Counter(returnsMs, benchmark::Counter::kAvgIterations);
}

// The silence between the end of one track and the first sound of the next: the moment the
// second track's position starts, less what it had already played, against the moment the first
// one reached its end (its first advance plus what was left).
void BM_GapBetweenTracks(benchmark::State &state)
{
    Setup &s = setup();
    double endToNoticeMs = 0;
    for (auto _ : state) {
        std::unique_ptr<ClassPlayback> playback = playbackOf(s.shortTracks);
        QElapsedTimer clock;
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
        playback->releaseAudioPlayer();
    }
    state.counters["end_to_change_notice_ms"] = endToNoticeMs;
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

BENCHMARK(BM_StartLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GapBetweenTracks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlayerPlays30s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GstPlayPlays30s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        if (g_ourCpuPercent >= 0 && g_gstCpuPercent >= 0)
            std::printf("30 s of audio: the player %.1f%% of a core (%.0f ms beyond the audio), gst-play-1.0 %.1f%% "
                        "(%.0f ms beyond)\n",
                        g_ourCpuPercent, g_ourOverheadMs, g_gstCpuPercent, g_gstOverheadMs);
    });
}
