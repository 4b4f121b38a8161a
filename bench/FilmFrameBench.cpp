// The main thread's work for each frame shown of a film of the size a phone records (1920x1080,
// 30 fps, H.264, made with GStreamer's tools and streamed over loopback), played to its end in
// the film's view in a window of the application's size, beside its budget. Work is the main
// thread's processor time from the first frame shown to the film's end, divided by the frames
// shown (the view's paints) meanwhile: processor time, because a busy machine stretches the wall
// time of the same work.
#include "platform/media/QtFilmPlayer.h"
#include "support/LocalHttpServer.h"
#include "support/PhoneFilm.h"
#include "support/Wait.h"

#include "BenchSupport.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kSeconds = 5;
constexpr int kRuns = 3;
constexpr double kBudgetMs = 3.0;

struct Run {
    double busyPerFrameMs = -1;
    int framesShown = 0;
    bool ended = false;
};
QList<Run> g_runs;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

testsupport::LocalHttpServer &server()
{
    static testsupport::LocalHttpServer *s = [] {
        const QByteArray film = testsupport::PhoneFilm::make(kSeconds);
        if (film.isEmpty())
            qFatal("no film to play");
        auto *s = new testsupport::LocalHttpServer;
        s->server().Get("/film.mp4", [film](const httplib::Request &, httplib::Response &res) {
            res.set_content(film.constData(), size_t(film.size()), "video/mp4");
        });
        return s;
    }();
    return *s;
}

Run playOnce()
{
    Run run;
    QWidget window;
    window.resize(320, 568);
    platform::QtFilmPlayer player(server().url(QStringLiteral("/film.mp4")));
    QWidget *view = player.view();
    view->setParent(&window);
    view->setGeometry(0, 0, 320, 568);
    PaintCounter counter;
    view->installEventFilter(&counter);
    window.show();

    QEventLoop loop;
    QObject::connect(&player, &platform::QtFilmPlayer::finished, &loop,
                     [&](platform::FilmPlayer::FinishReason reason, const QString &error) {
                         run.ended = reason == platform::FilmPlayer::FinishReason::Ended;
                         if (!run.ended)
                             std::fprintf(stderr, "the film ended with an error: %s\n", qPrintable(error));
                         loop.quit();
                     });
    player.play();
    if (!testsupport::waitFor([&] { return player.framesArrived() > 0; }, 60000))
        return run;
    const double cpuFrom = threadCpuMs();
    const int paintsFrom = counter.paints;
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec(); // no polling: the waiting costs the main thread nothing
    run.framesShown = counter.paints - paintsFrom;
    if (run.framesShown > 0)
        run.busyPerFrameMs = (threadCpuMs() - cpuFrom) / run.framesShown;
    return run;
}

void BM_PhoneFilmMainThreadPerFrame(benchmark::State &state)
{
    server();
    for (auto _ : state) {
        const Run run = playOnce();
        state.SetIterationTime(std::max(run.busyPerFrameMs, 0.0) / 1000.0);
        g_runs.append(run);
    }
}
BENCHMARK(BM_PhoneFilmMainThreadPerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        QList<double> perFrame;
        for (const Run &run : g_runs) {
            std::printf("film %dx%d %d fps, %d s: %d frames shown of %d, main thread %.2f ms a frame shown%s\n",
                        testsupport::PhoneFilm::kWidth, testsupport::PhoneFilm::kHeight, testsupport::PhoneFilm::kFps,
                        kSeconds, run.framesShown, kSeconds * testsupport::PhoneFilm::kFps, run.busyPerFrameMs,
                        run.ended ? "" : " (did not play to its end)");
            perFrame.append(run.busyPerFrameMs);
        }
        std::sort(perFrame.begin(), perFrame.end());
        const double median = perFrame.isEmpty() ? -1 : perFrame[perFrame.size() / 2];
        const bool allEnded = std::all_of(g_runs.begin(), g_runs.end(), [](const Run &r) { return r.ended; });
        std::printf("main thread busy per frame shown, median of %lld: %.2f ms (budget <= %.1f ms: %s)\n",
                    qlonglong(perFrame.size()), median, kBudgetMs,
                    median >= 0 && median <= kBudgetMs && allEnded ? "met" : "NOT MET");
    });
}
