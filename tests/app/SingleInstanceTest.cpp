// One running copy per data folder: the lock, and the hand-over from a later start.
#include "app/SingleInstance.h"
#include "support/RuntimeFolder.h"
#include "support/Wait.h"

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

using testsupport::waitFor;

// Lists everything under the folder, hidden and system entries included, as sorted full paths, so
// two listings compare equal only when nothing was added or removed.
QStringList entriesUnder(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    names.sort();
    return names;
}

// True only if stat succeeds and the path is a socket; stat follows symbolic links.
bool isSocket(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The data folder is named but not created; the runtime folder sits under a second temporary
// directory, apart from root, so the socket's place can be checked.
class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString folder = root.filePath("Quorvane");
    QTemporaryDir runtimeRoot;
    testsupport::RuntimeFolder runtime{runtimeRoot.filePath("run")};
};

// The later copy fails the lock, writes nothing under root, and its activation reaches the first
// copy exactly once.
TEST_F(SingleInstanceTest, LaterCopyOnTheFolderIsRefusedWritesNothingAndBringsTheFirstForward)
{
    SingleInstance first(folder);
    ASSERT_TRUE(first.tryLock());
    first.listen();
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    const QStringList before = entriesUnder(root.path());

    SingleInstance later(folder);
    EXPECT_FALSE(later.tryLock());
    EXPECT_TRUE(later.activateRunning());
    EXPECT_TRUE(waitFor([&] { return activated.count() == 1; }));
    EXPECT_EQ(entriesUnder(root.path()), before);
}

// Each order of real path and symbolic link is refused, so both names must lead to the same lock.
TEST_F(SingleInstanceTest, LaterCopyThroughALinkToTheFolderIsRefusedAndBringsTheFirstForward)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString link = root.filePath("Link");
    ASSERT_TRUE(QFile::link(folder, link));
    const struct {
        QString first, later;
    } cases[] = {{folder, link}, {link, folder}};
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.first + " then " + c.later));
        SingleInstance first(c.first);
        ASSERT_TRUE(first.tryLock());
        first.listen();
        QSignalSpy activated(&first, &SingleInstance::activationRequested);

        SingleInstance later(c.later);
        EXPECT_FALSE(later.tryLock());
        EXPECT_TRUE(later.activateRunning());
        EXPECT_TRUE(waitFor([&] { return activated.count() == 1; }));
    }
}

// tryLock creates the missing folder; the lock is its only entry and the socket is the runtime
// folder's only entry.
TEST_F(SingleInstanceTest, LockLiesInTheFolderAndTheSocketInTheRuntimeFolder)
{
    // A first start finds the folder not yet made.
    SingleInstance first(folder);
    ASSERT_TRUE(first.tryLock());
    first.listen();

    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"Quorvane"})
        << "something was written beside the folder";
    EXPECT_EQ(entriesUnder(folder).size(), 1) << "no lock in the folder";
    const QStringList sockets = entriesUnder(runtime.path());
    ASSERT_EQ(sockets.size(), 1);
    EXPECT_TRUE(isSocket(sockets.front())) << qPrintable(sockets.front());
}

// A lock file that is empty or holds junk is taken over when no copy holds it, and refused while
// one does.
TEST_F(SingleInstanceTest, LockThatNamesNoLiveOwnerIsTakenOverAndALiveCopysIsKept)
{
    const struct {
        const char *what;
        QByteArray contents;
        bool ownerRuns;
    } cases[] = {
        // What a crash or a power loss between making the lock file and writing it leaves.
        {"empty, its copy gone", "", false},
        {"unreadable, its copy gone", "\x01\xff not a lock\n", false},
        // A copy caught between making its lock file and writing it.
        {"empty, its copy running", "", true},
        {"unreadable, its copy running", "\x01\xff not a lock\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, named after its description.
        const QString caseFolder = root.filePath(QString::fromLatin1(c.what));
        std::unique_ptr<SingleInstance> owner;
        // The running owner takes the lock before its file is overwritten, so the later copy meets
        // a held lock with bad contents.
        if (c.ownerRuns) {
            owner = std::make_unique<SingleInstance>(caseFolder);
            ASSERT_TRUE(owner->tryLock());
        }
        ASSERT_TRUE(QDir().mkpath(caseFolder));
        QFile lock(SingleInstance::lockFilePath(caseFolder));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(c.contents);
        lock.close();

        SingleInstance later(caseFolder);
        EXPECT_EQ(later.tryLock(), !c.ownerRuns);
    }
}

// Copies on different folders each take their own lock; a folder with no running copy has no one
// to activate, and the first copy gets nothing.
TEST_F(SingleInstanceTest, CopiesOnOtherFoldersEachRun)
{
    SingleInstance first(folder);
    ASSERT_TRUE(first.tryLock());
    first.listen();
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    SingleInstance other(root.filePath("Other"));
    EXPECT_TRUE(other.tryLock());
    other.listen();
    EXPECT_FALSE(SingleInstance(root.filePath("Third")).activateRunning());
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(SingleInstanceTest, FolderIsFreeAgainOnceTheCopyHasEnded)
{
    auto first = std::make_unique<SingleInstance>(folder);
    ASSERT_TRUE(first->tryLock());
    first->listen();
    // Destroying the first copy gives up its lock and its socket.
    first.reset();

    SingleInstance next(folder);
    EXPECT_TRUE(next.tryLock());
    // Before the next copy listens there is no one to activate; after listen() there is.
    EXPECT_FALSE(SingleInstance(folder).activateRunning()) << "the ended copy still listens";
    next.listen();
    EXPECT_TRUE(SingleInstance(folder).activateRunning());
}

} // namespace
