// One running copy per data folder: the lock, and the hand-over from a later start.
#include "app/SingleInstance.h"
#include "support/Wait.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::waitFor;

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

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString folder = root.filePath("Quorvane");
};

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
    first.reset();

    SingleInstance next(folder);
    EXPECT_TRUE(next.tryLock());
    EXPECT_FALSE(SingleInstance(folder).activateRunning()) << "the ended copy still listens";
    next.listen();
    EXPECT_TRUE(SingleInstance(folder).activateRunning());
}

} // namespace
