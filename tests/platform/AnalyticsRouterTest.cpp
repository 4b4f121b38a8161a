/*
 * Checks FileAnalyticsRouter in a fresh documents folder. Each screen or track event is appended
 * as one JSON line to Analytics/pending.jsonl. When the configured threshold is reached, or on an
 * explicit flush, the pending lines move into a numbered batch-N.jsonl. The tests read these files
 * back with jsonLines and list the batches in name order. The last test swaps the shared router
 * for a recording one and then restores it.
 */
#include "support/FreshDocumentsTest.h"

#include "platform/services/FileAnalyticsRouter.h"
#include "support/RecordingAnalyticsRouter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using platform::FileAnalyticsRouter;

namespace {

// Splits the bytes on newlines and parses each non-empty line. A line that is not valid JSON gives
// an empty object, because fromJson then returns a null document whose object() is empty.
QList<QJsonObject> jsonLines(const QByteArray &bytes)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.isEmpty())
            objects.append(QJsonDocument::fromJson(line).object());
    }
    return objects;
}

class AnalyticsRouterFile : public FreshDocumentsTest {
protected:
    // Lists only files matching batch-*.jsonl in the Analytics folder, sorted by name.
    QStringList batches() const
    {
        return QDir(path("Analytics")).entryList({"batch-*.jsonl"}, QDir::Files, QDir::Name);
    }
};

} // namespace

TEST_F(AnalyticsRouterFile, QueuesEventsWithoutTheWriteKey)
{
    FileAnalyticsRouter router;
    router.configure("wk_live_secret_123", 0);
    router.screen("CLASS_LIST_VIEWED", {});
    router.track("CLASS_VIEWED", {{"id", "42"}, {"duration", 12.5}});

    const QByteArray pending = readAll(path("Analytics/pending.jsonl"));
    // The configured key must not appear in the queued file. Instead, every event carries a
    // 16-character writeKeyId.
    EXPECT_FALSE(pending.contains("wk_live_secret_123"));
    const QList<QJsonObject> events = jsonLines(pending);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0]["name"].toString(), "CLASS_LIST_VIEWED");
    EXPECT_EQ(events[0]["type"].toString(), "screen");
    EXPECT_TRUE(events[0]["properties"].toObject().isEmpty());
    EXPECT_EQ(events[1]["type"].toString(), "track");
    EXPECT_EQ(events[1]["properties"].toObject()["id"].toString(), "42");
    EXPECT_DOUBLE_EQ(events[1]["properties"].toObject()["duration"].toDouble(), 12.5);
    for (const QJsonObject &event : events) {
        EXPECT_TRUE(QDateTime::fromString(event["timestamp"].toString(), Qt::ISODateWithMs).isValid());
        EXPECT_EQ(event["writeKeyId"].toString().size(), 16);
    }
    // Two events are below the default threshold, so no batch has been written yet.
    EXPECT_TRUE(batches().isEmpty());
}

TEST_F(AnalyticsRouterFile, FlushesABatchAtTheThreshold)
{
    struct Case { int configured; int expected; };
    // A threshold of 0 or a negative value falls back to 20, and positive values are kept. For 3,
    // events E1 and E2 stay pending, and the third event, last, writes batch-1 holding all three
    // and removes pending.jsonl.
    for (const Case c : {Case{0, 20}, Case{-5, 20}, Case{3, 3}, Case{1, 1}}) {
        SCOPED_TRACE(c.configured);
        // The folder is cleared each round so that every case's batch is batch-1.
        QDir(path("Analytics")).removeRecursively();
        FileAnalyticsRouter router;
        router.configure("key", c.configured);
        EXPECT_EQ(router.flushAt(), c.expected);
        for (int i = 1; i < c.expected; ++i)
            router.track(QString("E%1").arg(i), {});
        EXPECT_TRUE(batches().isEmpty());
        router.track("last", {});
        ASSERT_EQ(batches(), QStringList{"batch-1.jsonl"});
        const QList<QJsonObject> batch = jsonLines(readAll(path("Analytics/batch-1.jsonl")));
        ASSERT_EQ(batch.size(), c.expected);
        EXPECT_EQ(batch.last()["name"].toString(), "last");
        EXPECT_FALSE(QFileInfo::exists(path("Analytics/pending.jsonl")));
    }
}

TEST_F(AnalyticsRouterFile, ExplicitFlushNumbersBatchesAndSkipsEmptyOnes)
{
    FileAnalyticsRouter router;
    router.configure("key", 100);
    // A flush with nothing pending writes no file, and neither does the second flush in a row. The
    // three events therefore give exactly batch-1 (A) and batch-2 (B and C).
    router.flush();
    EXPECT_TRUE(batches().isEmpty());
    router.screen("A", {});
    router.flush();
    router.track("B", {});
    router.track("C", {});
    router.flush();
    router.flush();
    EXPECT_EQ(batches(), (QStringList{"batch-1.jsonl", "batch-2.jsonl"}));
    EXPECT_EQ(jsonLines(readAll(path("Analytics/batch-2.jsonl"))).size(), 2);
}

TEST_F(AnalyticsRouterFile, EventsLeftByACrashedRunCountAndATornLineIsDropped)
{
    QDir().mkpath(path("Analytics"));
    QFile earlier(path("Analytics/pending.jsonl"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // Leaves one whole line and one line cut off mid-write, as a crashed run might.
    earlier.write("{\"name\":\"EARLIER\",\"type\":\"track\"}\n{\"name\":\"TOR");
    earlier.close();

    FileAnalyticsRouter router;
    // With a threshold of 3, the surviving earlier event counts toward it, so NOW2 is the third
    // event and triggers the batch. The torn line is neither counted nor written.
    router.configure("key", 3);
    router.track("NOW1", {});
    EXPECT_TRUE(batches().isEmpty());
    router.track("NOW2", {});
    ASSERT_EQ(batches(), QStringList{"batch-1.jsonl"});
    QStringList names;
    for (const QJsonObject &event : jsonLines(readAll(path("Analytics/batch-1.jsonl"))))
        names << event["name"].toString();
    EXPECT_EQ(names, (QStringList{"EARLIER", "NOW1", "NOW2"}));
}

TEST(AnalyticsRouterShared, InstallReplacesAndNullRestoresTheRealOne)
{
    auto recording = std::make_unique<platform::RecordingAnalyticsRouter>();
    // raw keeps a pointer to the recording router after ownership moves into install, so its calls
    // can be read.
    auto *raw = recording.get();
    platform::AnalyticsRouter::install(std::move(recording));
    platform::AnalyticsRouter::shared().screen("SETTINGS_VIEWED", {{"a", 1}});
    ASSERT_EQ(raw->calls().size(), 1);
    EXPECT_EQ(raw->calls()[0].kind, platform::RecordingAnalyticsRouter::Kind::Screen);
    EXPECT_EQ(raw->calls()[0].name, "SETTINGS_VIEWED");
    // Installing nullptr puts a FileAnalyticsRouter back as the shared router.
    platform::AnalyticsRouter::install(nullptr);
    EXPECT_NE(dynamic_cast<FileAnalyticsRouter *>(&platform::AnalyticsRouter::shared()), nullptr);
}
