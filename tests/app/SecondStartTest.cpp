// Starting the program while a copy of it already runs on the same data folder.
#include "app/SingleInstance.h"
#include "support/RuntimeFolder.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::waitFor;

// A line the program logs once per start, when it opens its store.
const QByteArray kLaunchLine = "Store path:";

// Every file and folder under `folder`, with its size and time of change.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3").arg(info.filePath()).arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// The real program, each start with its own home for data, settings and sockets (XDG folders), and
// a server address that answers nothing, so that it never reaches outside.
class ProgramStarts : public ::testing::Test {
protected:
    struct Home {
        Home() { testsupport::makeRuntimeFolder(runtimeFolder()); }
        QTemporaryDir dir;
        QString dataFolder() const { return dir.filePath("data/Lumenfold/Quorvane"); }
        QString runtimeFolder() const { return dir.filePath("run"); }
        QByteArray log() const
        {
            QFile file(QDir(dataFolder()).filePath("Logs/remote.log"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
    };

    void TearDown() override
    {
        for (auto &process : processes) {
            process->kill();
            process->waitForFinished();
        }
    }

    QProcess &start(const Home &home, QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        auto &process = *processes.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", home.dir.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.dir.filePath("config"));
        env.insert("XDG_CACHE_HOME", home.dir.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", home.runtimeFolder());
        env.insert("QV_API_HOST", "127.0.0.1:9");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(channels);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral(QV_PROGRAM), {});
        EXPECT_TRUE(process.waitForStarted());
        return process;
    }

    // Starts the program on `home` and waits until it has opened its store.
    QProcess &startAndWaitForLaunch(const Home &home)
    {
        const qsizetype launches = home.log().count(kLaunchLine);
        QProcess &process = start(home);
        EXPECT_TRUE(waitFor([&] {
            return home.log().count(kLaunchLine) > launches || process.state() == QProcess::NotRunning;
        }));
        EXPECT_EQ(process.state(), QProcess::Running) << "the program ended at start";
        return process;
    }

    // Made before the programs that run on them, gone after they have been stopped.
    Home home, other;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(ProgramStarts, SecondStartOnTheSameDataFolderEndsAndLeavesTheFirstAsItWas)
{
    QProcess &first = startAndWaitForLaunch(home);

    QProcess &second = start(home);
    ASSERT_TRUE(second.waitForFinished(testsupport::kWaitTimeoutMs)) << "the second start kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(home.log().count(kLaunchLine), 1) << "the second start opened the store";
}

TEST_F(ProgramStarts, SecondStartWritesNothingAndBringsTheRunningCopyForward)
{
    // The running copy here is this test, holding the folder as the program does, so that nothing
    // else writes under the home meanwhile.
    ASSERT_TRUE(QDir().mkpath(home.dataFolder()));
    const testsupport::RuntimeFolder runtime(home.runtimeFolder());
    SingleInstance running(home.dataFolder());
    ASSERT_TRUE(running.tryLock());
    running.listen();
    QSignalSpy activated(&running, &SingleInstance::activationRequested);
    const QStringList before = snapshot(home.dir.path());

    QProcess &second = start(home);
    EXPECT_TRUE(waitFor([&] { return activated.count() == 1; }));
    ASSERT_TRUE(second.waitForFinished(testsupport::kWaitTimeoutMs)) << "the second start kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(snapshot(home.dir.path()), before);
}

TEST_F(ProgramStarts, SecondStartThatCannotReachTheRunningCopySaysWhichHoldsTheFolderAndFails)
{
    // A running copy whose socket has been removed.
    QProcess &first = startAndWaitForLaunch(home);
    const QFileInfoList sockets = QDir(home.runtimeFolder()).entryInfoList(QDir::System | QDir::NoDotAndDotDot);
    ASSERT_FALSE(sockets.isEmpty());
    for (const QFileInfo &socket : sockets)
        ASSERT_TRUE(QFile::remove(socket.filePath()));
    // A copy between taking the lock and listening: this test, holding the folder as the program
    // does.
    ASSERT_TRUE(QDir().mkpath(other.dataFolder()));
    SingleInstance starting(other.dataFolder());
    ASSERT_TRUE(starting.tryLock());
    const QStringList otherBefore = snapshot(other.dir.path());

    const struct {
        const char *what;
        const Home *home;
        qint64 holder;
    } cases[] = {
        {"socket removed", &home, first.processId()},
        {"not listening yet", &other, QCoreApplication::applicationPid()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess &second = start(*c.home, QProcess::SeparateChannels);
        ASSERT_TRUE(second.waitForFinished(testsupport::kWaitTimeoutMs)) << "the second start kept running";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(second.exitCode(), 0);
        const QByteArray errors = second.readAllStandardError();
        EXPECT_TRUE(errors.contains("process " + QByteArray::number(c.holder))) << errors.constData();
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(home.log().count(kLaunchLine), 1) << "the second start opened the store";
    EXPECT_EQ(snapshot(other.dir.path()), otherBefore);
}

TEST_F(ProgramStarts, StartOnAnotherDataFolderRunsBesideTheFirst)
{
    QProcess &first = startAndWaitForLaunch(home);
    startAndWaitForLaunch(other);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(home.log().count(kLaunchLine), 1);
}

TEST_F(ProgramStarts, StartAfterACopyWasKilledRuns)
{
    const struct {
        Home *home;
        bool lockEmptied; // as a crash or a power loss between making the lock and writing it leaves it
    } cases[] = {{&home, false}, {&other, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lockEmptied ? "lock emptied" : "lock as the kill left it");
        QProcess &first = startAndWaitForLaunch(*c.home);
        first.kill();
        ASSERT_TRUE(first.waitForFinished());
        if (c.lockEmptied) {
            QFile lock(SingleInstance::lockFilePath(c.home->dataFolder()));
            ASSERT_TRUE(lock.exists());
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        startAndWaitForLaunch(*c.home);
        EXPECT_EQ(c.home->log().count(kLaunchLine), 2);
    }
}

} // namespace
