#include "platform/foundation/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Files, WriteAtomicallyCreatesFoldersAndReplacesWhole)
{
    QTemporaryDir dir;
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
    platform::Files::setFreeSpaceOverride(std::nullopt);
    EXPECT_NE(platform::Files::freeSpaceBytes(), 1024);
}
