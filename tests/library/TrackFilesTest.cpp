#include "library/TrackFiles.h"

#include "support/FreshDocumentsTest.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

class TrackFilesTest : public FreshDocumentsTest {
protected:
    static Excersises track(std::optional<qint64> id)
    {
        Excersises t;
        t.track_id = id;
        return t;
    }
    void put(const QString &relative, const QByteArray &data = "x")
    {
        ASSERT_TRUE(platform::Files::writeAtomically(path(relative), data)) << qPrintable(relative);
    }
    QStringList entries(const QString &relative) const
    {
        QStringList list = QDir(path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        list.sort();
        return list;
    }
};

constexpr qint64 kLarge = (qint64(1) << 32) + 1; // 4294967297: 1 once cut to 32 bits

TEST_F(TrackFilesTest, PathsTakeOnlyPositiveIds)
{
    const QString base = path(QStringLiteral("Downloads"));
    EXPECT_EQ(TrackFiles::downloadsFolderPath(), base);
    const struct {
        qint64 classId;
        std::optional<qint64> trackId;
        QString expected;
    } cases[] = {
        {7, 12, base + "/7/12"},
        {7, qint64(1) << 40, base + "/7/1099511627776"},
        {kLarge, kLarge, base + "/4294967297/4294967297"},
        {7, std::nullopt, {}},
        {7, 0, {}},
        {7, -3, {}},
        {0, 12, {}},
        {-5, 12, {}},
        {-kLarge, 12, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.classId << " / " << c.trackId.value_or(-999));
        EXPECT_EQ(TrackFiles::trackFilePath(c.classId, c.trackId), c.expected);
        const QString temporary = TrackFiles::temporaryTrackFilePath(c.classId, c.trackId);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(temporary.isEmpty());
            EXPECT_FALSE(TrackFiles::trackFileExists(c.classId, c.trackId));
        } else {
            // Beside the track's file, never a name a track could have.
            EXPECT_EQ(QFileInfo(temporary).path(), QFileInfo(c.expected).path());
            EXPECT_NE(temporary, c.expected);
            EXPECT_TRUE(QFileInfo(temporary).fileName().contains(QRegularExpression(QStringLiteral("[a-z]"))));
        }
    }
    EXPECT_EQ(TrackFiles::classFolderPath(12), base + "/12");
    EXPECT_TRUE(TrackFiles::classFolderPath(0).isEmpty());
}

// An id above 32 bits is its own file and its own folder, never the small id it would be cut to.
TEST_F(TrackFilesTest, LargeIdsNeverMeetSmallOnes)
{
    put("Downloads/5/1");
    EXPECT_TRUE(TrackFiles::trackFileExists(5, 1));
    EXPECT_FALSE(TrackFiles::trackFileExists(5, kLarge));
    EXPECT_FALSE(TrackFiles::allTracksPresent(5, {track(1), track(kLarge)}));
    put("Downloads/5/4294967297");
    EXPECT_TRUE(TrackFiles::allTracksPresent(5, {track(1), track(kLarge)}));

    put("Downloads/4294967297/1", "large class");
    EXPECT_TRUE(TrackFiles::trackFileExists(kLarge, 1));
    EXPECT_FALSE(TrackFiles::trackFileExists(1, 1));
    EXPECT_TRUE(TrackFiles::removeClassFiles(1));
    EXPECT_TRUE(TrackFiles::removeClassFiles(5));
    EXPECT_EQ(entries("Downloads/4294967297"), QStringList{"1"});
    EXPECT_TRUE(entries("Downloads/5").isEmpty());
}

// Complete means a file for every track: not a count of entries, and never for no tracks.
TEST_F(TrackFilesTest, AllTracksPresentCountsOnlyTrackFiles)
{
    const QList<Excersises> tracks{track(11), track(12)};
    EXPECT_FALSE(TrackFiles::allTracksPresent(3, {}));
    EXPECT_FALSE(TrackFiles::allTracksPresent(3, tracks)); // no folder at all

    put("Downloads/3/junk");
    put("Downloads/3/11.download.part");
    put("Downloads/3/12.A1b2C3.part");
    EXPECT_FALSE(TrackFiles::allTracksPresent(3, tracks));
    put("Downloads/3/11");
    ASSERT_TRUE(QDir().mkpath(path("Downloads/3/12"))); // a folder under a track's name
    EXPECT_FALSE(TrackFiles::trackFileExists(3, 12));
    EXPECT_FALSE(TrackFiles::allTracksPresent(3, tracks));
    ASSERT_TRUE(QDir(path("Downloads/3/12")).removeRecursively());
    put("Downloads/3/12");
    EXPECT_TRUE(TrackFiles::allTracksPresent(3, tracks));
    // A track without a usable id can never be present.
    EXPECT_FALSE(TrackFiles::allTracksPresent(3, {track(11), track(std::nullopt)}));
}

TEST_F(TrackFilesTest, RemovalEmptiesOnlyThatClassFolder)
{
    put("Downloads/3/11");
    put("Downloads/3/.hidden");
    put("Downloads/3/nested/deeper/file");
    put("Downloads/3/11.download.part");
    put("Downloads/30/11");
    put("Downloads/stray");

    EXPECT_TRUE(TrackFiles::removeClassFiles(3));
    EXPECT_TRUE(QDir(path("Downloads/3")).exists());
    EXPECT_TRUE(entries("Downloads/3").isEmpty());
    EXPECT_EQ(entries("Downloads/30"), QStringList{"11"});

    // No usable id: nothing at all is touched, least of all the Downloads folder itself.
    EXPECT_TRUE(TrackFiles::removeClassFiles(0));
    EXPECT_TRUE(TrackFiles::removeClassFiles(-30));
    EXPECT_EQ(entries("Downloads"), (QStringList{"3", "30", "stray"}));
    // A class that never had a folder.
    EXPECT_TRUE(TrackFiles::removeClassFiles(99));
    EXPECT_FALSE(QFileInfo::exists(path("Downloads/99")));
}

} // namespace
