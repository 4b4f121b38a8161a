#pragma once
// Small helpers the benchmark programs share.
#include "platform/media/MediaBackend.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace bench {

// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg gives it.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2) : QString();
}

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"; "Threads:" gives a count), or -1.
inline qint64 procStatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts the kernel's record of the peak resident size (VmHWM) again from the current size.
inline void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The offscreen renderer unless the caller chose a platform; before the application is made.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The program's main: an offscreen application with the media backend pinned, the benchmarks asked
// for on the command line, the machine's load before and after, then `report`.
inline int runBenchmarks(int argc, char **argv, const std::function<void()> &report)
{
    preferOffscreen();
    platform::pinMediaBackend();
    QApplication app(argc, argv);
    const QString loadBefore = loadAverage();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("machine load (1, 5, 15 min): %s before, %s after, on %d cores\n", qPrintable(loadBefore),
                qPrintable(loadAverage()), QThread::idealThreadCount());
    report();
    return 0;
}

} // namespace bench
