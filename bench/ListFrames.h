#pragma once

// Frames of a scrolling list, for the list benchmarks: a frame is: move the list, run what the
// main loop has waiting, paint the window. QV_BENCH_DETAIL=1 prints where the time of each slow
// frame went.
#include "BenchSupport.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace listbench {

using bench::preferOffscreen;

inline double ms(qint64 ns) { return double(ns) / 1e6; }

// CPU time of the calling thread: a frame much longer in wall time was waiting for a core.
inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Frames {
    std::vector<double> times;
    std::vector<double> cpu; // the main thread's own time on a core
    double worst() const { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
    double percentile(double p) const
    {
        if (times.empty())
            return 0;
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    }
    int over(double limit) const { return int(std::count_if(times.begin(), times.end(), [&](double t) { return t > limit; })); }
};

// Paints the window now, as the display would for one frame.
inline void frame(platform::Window &window)
{
    QCoreApplication::processEvents();
    window.repaint();
}

// The offsets of a scroll from the top to the bottom of `table`, `step` points a frame.
inline std::vector<int> offsetsDown(const platform::TableView &table, int step)
{
    std::vector<int> offsets;
    for (int offset = 0; offset <= table.maximumContentOffset(); offset += step)
        offsets.push_back(offset);
    return offsets;
}

// One frame at each offset, each given the rest of its 60th of a second.
inline Frames scroll(platform::TableView *table, platform::Window &window, const std::vector<int> &offsets)
{
    static qint64 fillNs = 0; // time spent filling rows, for the detail of slow frames
    auto fill = table->cellForRow;
    table->cellForRow = [fill](int row, platform::TableCell *reuse) {
        QElapsedTimer t;
        t.start();
        platform::TableCell *cell = fill(row, reuse);
        fillNs += t.nsecsElapsed();
        return cell;
    };
    Frames frames;
    QElapsedTimer clock;
    for (const int offset : offsets) {
        clock.start();
        const qint64 cpuStart = threadCpuNs();
        fillNs = 0;
        table->setContentOffset(offset);
        const qint64 moved = clock.nsecsElapsed();
        QCoreApplication::processEvents();
        const qint64 events = clock.nsecsElapsed();
        window.repaint();
        frames.times.push_back(ms(clock.nsecsElapsed()));
        frames.cpu.push_back(ms(threadCpuNs() - cpuStart));
        if (qEnvironmentVariableIsSet("QV_BENCH_DETAIL") && frames.times.back() > 16)
            std::printf("  slow frame at %d: move %.2f (filling rows %.2f), events and paint %.2f ms; on a core %.2f ms\n",
                        offset, ms(moved), ms(fillNs), ms(events - moved), frames.cpu.back());
        QThread::usleep(16667 - std::min<qint64>(16667, clock.nsecsElapsed() / 1000)); // the rest of the frame
    }
    table->cellForRow = fill;
    return frames;
}

inline void report(const char *what, const Frames &frames)
{
    std::printf("%-44s %5zu frames  median %6.2f ms  p99 %6.2f ms  worst %6.2f ms  over 16 ms: %d\n", what,
                frames.times.size(), frames.percentile(0.5), frames.percentile(0.99), frames.worst(), frames.over(16.0));
    const double worstCpu = frames.cpu.empty() ? 0 : *std::max_element(frames.cpu.begin(), frames.cpu.end());
    std::printf("%-44s the main thread's own time a frame: worst %6.2f ms\n", "", worstCpu);
}

} // namespace listbench
