/*
 * Writes a plain-text crash report from a fatal-signal handler and, on the next start, logs
 * earlier reports and moves them into a sent folder. start() first sweeps the pending reports,
 * then builds this run's report path from the UTC time and process id, copies it into a static
 * buffer and installs the handlers. setUserIdentifier() fills one of two static buffers for the
 * handler to read. The handler uses only data prepared beforehand and raw system calls, then
 * re-raises the signal so the default action ends the process.
 */
#include "platform/services/SignalCrashReporter.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The limit includes the terminator: setUserIdentifier() keeps the text under 512 bytes, so the
// zero byte always fits.
constexpr size_t kMaxUserBytes = 512;

// Everything the handler reads is prepared here beforehand.
char g_reportPath[4096];
std::atomic<bool> g_pathReady{false};
// Two buffers: a writer fills the one not selected by g_userSlot, so the handler never reads a
// half-copied name.
char g_user[2][kMaxUserBytes];
std::atomic<int> g_userSlot{0};
// Lets only the first crashing thread write a report.
std::atomic<bool> g_handling{false};
// 64 KiB of static memory for the handler to run on when the thread's own stack is exhausted.
alignas(16) char g_altStack[64 * 1024];

// Writes everything despite partial writes, retries after EINTR, and gives up on any other error
// or a zero-byte write.
void writeAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

// Formats the number without allocating, filling digits from the end of the buffer. Example: -42
// fills '2', then '4', then '-', and writes "-42".
void writeNumber(int fd, long long value)
{
    char digits[24];
    size_t at = sizeof digits;
    const bool negative = value < 0;
    // The negation is done in unsigned arithmetic, so the most negative long long is handled too;
    // its 19 digits and sign fit in 24 bytes.
    unsigned long long rest = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    do {
        digits[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative)
        digits[--at] = '-';
    writeAll(fd, digits + at, sizeof digits - at);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

void onFatalSignal(int signal)
{
    if (g_handling.exchange(true)) {
        // Another thread is writing the report; its re-raise ends the process.
        for (;;)
            ::pause();
    }
    // Without a ready path no report is written, but the signal is still re-raised.
    if (g_pathReady.load()) {
        // O_APPEND with mode 0600 creates the file readable only by its owner and adds to it if it
        // already exists.
        const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeText(fd, "signal: ");
            writeNumber(fd, signal);
            writeText(fd, " ");
            writeText(fd, signalName(signal));
            writeText(fd, "\ntime: ");
            writeNumber(fd, (long long)::time(nullptr));
            writeText(fd, "\nuser: ");
            writeText(fd, g_user[g_userSlot.load()]);
            writeText(fd, "\nbacktrace:\n");
            void *frames[64];
            const int count = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
    }
    // SA_RESETHAND has put the default action back; it runs once the handler returns.
    ::raise(signal);
}

void installHandlers()
{
    // Room to run the handler when the crash is a stack overflow (unless one is set already).
    stack_t current{};
    // An alternate stack is installed only when none is active, so one set up elsewhere is kept.
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t stack{};
        stack.ss_sp = g_altStack;
        stack.ss_size = sizeof g_altStack;
        ::sigaltstack(&stack, nullptr);
    }
    // backtrace() loads its unwinder on first use, which allocates: do that here, not in the handler.
    void *frames[4];
    ::backtrace(frames, 4);

    struct sigaction action{};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action after the first delivery, so the re-raise ends the
    // process; SA_ONSTACK runs the handler on the alternate stack.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

QString SignalCrashReporter::reportsDirectory()
{
    return Files::documentPath(QStringLiteral("CrashReports"));
}

QString SignalCrashReporter::sentDirectory()
{
    return Files::documentPath(QStringLiteral("CrashReports/sent"));
}

void SignalCrashReporter::start(const QString &key)
{
    if (key.isEmpty())
        QV_LOG("crash reporter started without a key");
    // Earlier reports are swept before this run's path is chosen, so only files from previous runs
    // are moved.
    sendPendingReports();

    QDir().mkpath(reportsDirectory());
    const QString path = QDir(reportsDirectory()).filePath(
        QStringLiteral("crash-%1-%2.txt")
            .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")))
            .arg(QCoreApplication::applicationPid()));
    const QByteArray native = QFile::encodeName(path);
    // The path must be shorter than the buffer, because the terminating zero needs one more byte.
    if (size_t(native.size()) >= sizeof g_reportPath) {
        QV_LOG("crash reports disabled: data folder path too long");
        return;
    }
    // The flag is cleared during the copy, so a signal arriving meanwhile skips the report instead
    // of opening a half-written path.
    g_pathReady.store(false);
    std::memcpy(g_reportPath, native.constData(), size_t(native.size()) + 1);
    g_pathReady.store(true);
    installHandlers();
}

void SignalCrashReporter::setUserIdentifier(const QString &identifier)
{
    QMutexLocker lock(&m_mutex);
    m_userIdentifier = identifier;
    // One line in the report, cut at a character boundary.
    QString line = identifier;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    QByteArray bytes = line.toUtf8();
    // Drops trailing characters until the UTF-8 form is under the 512-byte limit.
    while (size_t(bytes.size()) >= kMaxUserBytes) {
        line.chop(1);
        bytes = line.toUtf8();
    }
    // Fill the slot the handler is not reading, then switch to it.
    const int next = 1 - g_userSlot.load();
    std::memcpy(g_user[next], bytes.constData(), size_t(bytes.size()) + 1);
    g_userSlot.store(next);
}

QString SignalCrashReporter::userIdentifier() const
{
    QMutexLocker lock(&m_mutex);
    return m_userIdentifier;
}

void SignalCrashReporter::sendPendingReports()
{
    // Sorting by name puts reports in time order, because the stamp is yyyyMMdd-HHmmss.
    const QFileInfoList reports = QDir(reportsDirectory())
                                      .entryInfoList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Name);
    if (reports.isEmpty())
        return;
    QDir().mkpath(sentDirectory());
    for (const QFileInfo &report : reports) {
        QFile file(report.absoluteFilePath());
        // A report that cannot be opened is logged with empty text but is still moved.
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        QV_LOG("crash report %s:\n%s", qPrintable(report.fileName()), text.constData());
        QString target = QDir(sentDirectory()).filePath(report.fileName());
        // A name already in sent gets ".1", ".2" and so on, until the name is free.
        for (int n = 1; QFileInfo::exists(target); ++n)
            target = QDir(sentDirectory()).filePath(report.fileName() + QStringLiteral(".%1").arg(n));
        // If the move fails, the report stays where it is and is logged again at the next start.
        if (!QFile::rename(report.absoluteFilePath(), target))
            QV_LOG("crash report %s could not be moved to sent", qPrintable(report.fileName()));
    }
}

} // namespace platform
