/*
 * Tests the signal crash reporter by starting this same test program again as a child process. The
 * child is filtered to the disabled CrashReporterChild.DISABLED_Run test and steered through two
 * environment variables: the documents folder and a mode. The child points its documents at that
 * folder, starts the reporter, and then either returns or raises the given signal. The parent
 * checks that the child died of that signal and left one report with the expected lines. It also
 * checks that a later ordinary start logs the pending report once and moves it into a sent
 * subfolder.
 */
#include "support/FreshDocumentsTest.h"

#include "platform/foundation/Log.h"
#include "platform/services/SignalCrashReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

using platform::SignalCrashReporter;

namespace {

const char kDirVariable[] = "QV_CRASH_CHILD_DIR";
const char kModeVariable[] = "QV_CRASH_CHILD_MODE";
const char kMember[] = "member@example.com";

class CrashReporterProcess : public FreshDocumentsTest {
protected:
    // Runs the child below in another process of this test program; mode is a signal number to
    // crash with, or "restart" to start the reporter and exit normally.
    QProcess *runChild(const QString &mode)
    {
        auto *child = new QProcess;
        // The fixture keeps ownership of each child, so callers can still read its exit status,
        // exit code and output after runChild returns.
        m_children.emplace_back(child);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kDirVariable, path(""));
        environment.insert(kModeVariable, mode);
        child->setProcessEnvironment(environment);
        // Merged channels let the failure message on a time-out show everything the child printed.
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=CrashReporterChild.DISABLED_Run", "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(child->waitForFinished(60000)) << child->readAll().toStdString();
        return child;
    }

    QStringList pendingReports() const
    {
        // Only files matching crash-*.txt directly inside CrashReports are counted, so reports
        // already moved into the sent subfolder are left out.
        return QDir(path("CrashReports")).entryList({"crash-*.txt"}, QDir::Files);
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_children;
};

} // namespace

// Not a test of its own: the process the tests below start.
TEST(CrashReporterChild, DISABLED_Run)
{
    const QByteArray dir = qgetenv(kDirVariable);
    const QByteArray mode = qgetenv(kModeVariable);
    // Without the folder variable this is an ordinary run of the suite, not a child, so the test
    // skips.
    if (dir.isEmpty())
        GTEST_SKIP();
    platform::Files::setDocumentsDirectory(QString::fromLocal8Bit(dir));
    // Static, so the reporter lives until the process ends and not just until this test body
    // returns.
    static SignalCrashReporter reporter;
    reporter.setUserIdentifier(kMember);
    reporter.start("crash-key");
    if (mode == "restart")
        return;
    // The core-file limit is set to zero so each deliberate crash leaves no core dump behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    raise(mode.toInt());
    // Reached only if the raised signal neither ended the process nor stopped the thread.
    ADD_FAILURE() << "still alive after signal " << mode.constData();
}

TEST_F(CrashReporterProcess, FatalSignalWritesAReportAndEndsTheProcess)
{
    struct Case { int signal; const char *name; };
    const Case cases[] = {{SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},
                          {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is cleared before each case, so the single report found belongs to this
        // case's child.
        QDir(path("CrashReports")).removeRecursively();
        QProcess *child = runChild(QString::number(c.signal));
        // Re-raised with the default action: the process dies of the same signal.
        EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
        // The test expects the exit code of a crashed child to be the number of the signal that
        // killed it.
        EXPECT_EQ(child->exitCode(), c.signal);

        const QStringList reports = pendingReports();
        ASSERT_EQ(reports.size(), 1);
        const QString report = QString::fromUtf8(readAll(path("CrashReports/" + reports[0])));
        const QStringList lines = report.split('\n');
        ASSERT_GE(lines.size(), 5) << report.toStdString();
        EXPECT_EQ(lines[0], QString("signal: %1 %2").arg(c.signal).arg(c.name));
        // mid(6) skips the six characters of "time: "; the prefix itself is checked on the next
        // line.
        const qint64 when = lines[1].mid(6).toLongLong();
        EXPECT_TRUE(lines[1].startsWith("time: "));
        // Allowing two minutes of difference covers a slow child on a loaded machine.
        EXPECT_LE(qAbs(QDateTime::currentSecsSinceEpoch() - when), 120);
        EXPECT_EQ(lines[2], QString("user: ") + kMember);
        EXPECT_EQ(lines[3], "backtrace:");
        // At least one non-empty line must follow the backtrace heading.
        EXPECT_FALSE(lines[4].isEmpty());
    }
}

TEST_F(CrashReporterProcess, NextStartLogsTheReportAndMovesItToSent)
{
    runChild(QString::number(SIGSEGV));
    const QStringList reports = pendingReports();
    ASSERT_EQ(reports.size(), 1);

    QProcess *restart = runChild("restart");
    EXPECT_EQ(restart->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(restart->exitCode(), 0) << restart->readAll().toStdString();

    EXPECT_TRUE(pendingReports().isEmpty());
    // The report keeps its file name when moved, so it is compared with the list taken before the
    // restart.
    EXPECT_EQ(QDir(path("CrashReports/sent")).entryList(QDir::Files), reports);
    const QByteArray log = readAll(path("Logs/remote.log"));
    EXPECT_TRUE(log.contains("crash report " + reports[0].toUtf8())) << log.toStdString();
    EXPECT_TRUE(log.contains("signal: 11 SIGSEGV"));
    EXPECT_TRUE(log.contains(QByteArray("user: ") + kMember));

    // Sent once only.
    runChild("restart");
    // A second restart must not log the moved report again, so exactly one "crash report " entry
    // is in the whole log.
    EXPECT_EQ(readAll(path("Logs/remote.log")).count("crash report "), 1);
}

TEST(CrashReporter, UserIdentifierIsKeptWithoutStarting)
{
    SignalCrashReporter reporter;
    // Without start() ever being called, the identifier is still stored and read back.
    EXPECT_TRUE(reporter.userIdentifier().isEmpty());
    reporter.setUserIdentifier("a@b.c");
    EXPECT_EQ(reporter.userIdentifier(), "a@b.c");
}
