/*
 * Checks the file helpers in platform::Files: whole-file atomic writes, and a split write in which
 * writeTemporary puts the body beside the target and commitTemporary or commitInBackground moves
 * it into place. It also checks the file-name rule and the free-space figure with its test
 * override. The split write needs its calls in order: the path returned by writeTemporary is the
 * one handed to the commit.
 */
#include "platform/foundation/Files.h"

#include "platform/foundation/Dispatch.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using testsupport::waitFor;

TEST(Files, WriteAtomicallyCreatesFoldersAndReplacesWhole)
{
    QTemporaryDir dir;
    // Neither Downloads nor Downloads/12 exists yet, so writeAtomically must create both.
    const QString path = dir.filePath("Downloads/12/7");
    ASSERT_TRUE(platform::Files::writeAtomically(path, "first version"));
    ASSERT_TRUE(platform::Files::writeAtomically(path, "second"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    // No temporary files are left beside the target.
    EXPECT_EQ(QDir(dir.filePath("Downloads/12")).entryList(QDir::Files), QStringList{"7"});
}

TEST(Files, WriteAtomicallyReportsAnUnwritableFolder)
{
    QTemporaryDir dir;
    // A plain file stands where the folder of blocker/child is needed, so the write fails and
    // fills the error text.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(platform::Files::writeAtomically(dir.filePath("blocker/child"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Files, SafeFileNames)
{
    struct Case { QString name; bool safe; };
    // The length limit is 255 characters: 255 pass and 256 fail; empty and dot names, either kind
    // of separator and an embedded NUL fail too.
    const Case cases[] = {
        {"123", true}, {"cover.png", true}, {"", false}, {".", false}, {"..", false},
        {"../etc", false}, {"a/b", false}, {"a\\b", false}, {QString("a") + QChar(0), false},
        {QString(256, 'x'), false}, {QString(255, 'x'), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::Files::isSafeFileName(c.name), c.safe) << c.name.toStdString();
}

TEST(Files, FreeSpaceOverrideForTests)
{
    EXPECT_GT(platform::Files::freeSpaceBytes(), 0);
    platform::Files::setFreeSpaceOverride(1024);
    EXPECT_EQ(platform::Files::freeSpaceBytes(), 1024);
    // Clearing with std::nullopt brings back the real figure, which this check tells apart only
    // while it is not exactly 1024.
    platform::Files::setFreeSpaceOverride(std::nullopt);
    EXPECT_NE(platform::Files::freeSpaceBytes(), 1024);
}

// The split write: the temporary file never counts as the target (a process killed before the
// commit leaves no file under the target's name), and the commit puts it there whole.
TEST(Files, TemporaryWriteCountsOnlyOnceCommitted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Downloads/12/7");
    ASSERT_TRUE(platform::Files::writeAtomically(path, "old"));
    QString error;
    const QString temporary = platform::Files::writeTemporary(path, "new body", &error);
    ASSERT_FALSE(temporary.isEmpty()) << error.toStdString();
    // The temporary lies in the target's own folder, under another name than the target's.
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_NE(QFileInfo(temporary).fileName(), QStringLiteral("7"));
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), QByteArray("old"));

    ASSERT_TRUE(platform::Files::commitTemporary(temporary, path, &error)) << error.toStdString();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("new body"));
    // Folders are listed as well as files, so nothing at all may be left beside the target.
    EXPECT_EQ(QDir(dir.filePath("Downloads/12")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"7"});

    // writeTemporary succeeds for a target whose folder Downloads/13 is new, and the target itself
    // stays absent until a commit.
    const QString fresh = platform::Files::writeTemporary(dir.filePath("Downloads/13/1"), "x", &error);
    ASSERT_FALSE(fresh.isEmpty()) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Downloads/13/1")));
}

TEST(Files, FailedCommitLeavesNeitherTargetNorTemporary)
{
    struct Case { const char *name; std::function<void(const QString &temporary, const QString &path)> spoil; };
    const Case cases[] = {
        {"temporary gone", [](const QString &temporary, const QString &) { QFile::remove(temporary); }},
        {"a folder holds the target's name",
         [](const QString &, const QString &path) { QDir().mkpath(path + "/inside"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("5");
        const QString temporary = platform::Files::writeTemporary(path, "body");
        ASSERT_FALSE(temporary.isEmpty());
        // Each case spoils the state between write and commit; either way the commit fails with an
        // error text, leaves no regular file at the target and removes the temporary.
        c.spoil(temporary, path);
        QString error;
        EXPECT_FALSE(platform::Files::commitTemporary(temporary, path, &error));
        EXPECT_FALSE(error.isEmpty());
        // isFile rather than exists, because in the second case a folder stays at that path.
        EXPECT_FALSE(QFileInfo(path).isFile());
        EXPECT_FALSE(QFileInfo::exists(temporary));
    }
}

TEST(Files, BackgroundCommitsEndInOrderOnTheMainThread)
{
    QTemporaryDir dir;
    struct Outcome { QString name; bool committed; bool onMain; };
    QList<Outcome> outcomes;
    const QStringList names{"1", "2", "3"};
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        const QString temporary = platform::Files::writeTemporary(path, name.toUtf8());
        ASSERT_FALSE(temporary.isEmpty());
        if (name == "2")
            QFile::remove(temporary); // this one cannot be committed
        // The callback holds outcomes by reference, so every callback must run before the test
        // ends; the waits below see to that.
        platform::Files::commitInBackground(temporary, path, [&outcomes, name](bool committed, const QString &) {
            outcomes.append({name, committed, platform::Dispatch::isMainThread()});
        });
    }
    // The wait covers only the file work; the callbacks are posted to the main loop, so waitFor
    // then spins it until all three have arrived.
    platform::Files::waitForBackgroundCommits();
    // Every file is in place once the wait returns; the outcomes follow on the main loop.
    EXPECT_TRUE(QFileInfo(dir.filePath("1")).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath("3")).isFile());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("2")));
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == names.size(); }));
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(outcomes.at(i).name, names.at(i));
        // Only "2", whose temporary was removed, reports false, and the reports keep the order in
        // which the commits were queued.
        EXPECT_EQ(outcomes.at(i).committed, names.at(i) != "2") << i;
        EXPECT_TRUE(outcomes.at(i).onMain) << i;
    }
}
