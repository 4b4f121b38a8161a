// The mapper's writer: rows and links written only where they differ, links in the answer's
// order, and the digests of mapped answers kept with the mapping's transaction.
#include "core/api/RowWriter.h"

#include <SQLiteCpp/Database.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

// Nothing but the mapper's writer can open a write that keeps the digests of mapped answers.
static_assert(!std::is_default_constructible_v<CoreDataManager::MappedRows>);

// Only the named member is set in each helper; `integer` makes a key or an integer cell, and
// `text` makes a text one from a literal.
ColumnValue integer(qint64 value) { return {.kind = ColumnValue::Integer, .integer = value}; }
ColumnValue text(const char *value) { return {.kind = ColumnValue::Text, .view = value}; }

class RowWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test opens a new store file in its own temporary directory, so no rows or links
        // carry over from another test.
        store = std::make_shared<CoreDataManager>(dir.filePath(QStringLiteral("Quorvane.sqlite")));
        ASSERT_TRUE(store->isOpen());
    }

    // Runs `work` in one mapping transaction; answers the rows it changed, or -1 when it failed.
    qint64 write(const std::function<void(RowWriter &)> &work, bool commit = true)
    {
        qint64 changed = -1;
        QString error;
        // The callback's return value chooses commit or rollback; the EXPECT below checks that the
        // outcome matches and prints `error` when it does not.
        const bool committed = RowWriter::transaction(*store, true, [&](RowWriter &writer) {
            work(writer);
            // The count is read inside the callback, while the writer still exists.
            changed = writer.changedRows();
            return commit;
        }, &error);
        EXPECT_EQ(committed, commit) << qPrintable(error);
        // A rolled-back write answers -1 even though rows were counted inside it.
        return committed ? changed : -1;
    }

    static int entity(const char *name) { return EntityMapping::indexOf(QLatin1String(name)); }

    // The steps of track `track`, in link order.
    QList<qint64> stepsOf(qint64 track)
    {
        // Only the key is set; the lookup of a track's steps is expected to need nothing else.
        Excersises parent;
        parent.track_id = track;
        QList<qint64> ids;
        for (const Steps &step : store->steps_in_excersises(parent))
            ids << step.step_id.value_or(-1);
        return ids;
    }

    QTemporaryDir dir;
    std::shared_ptr<CoreDataManager> store;
};

TEST_F(RowWriterTest, ARowIsWrittenOnlyWhereItDiffers)
{
    const int steps = entity("Steps");
    // Steps: position, music_time, song_structure, music_cue, exercise (4), reps (5), ...
    ColumnValue cells[8];
    // Cell 4 is the exercise column; bit 4 of `present` is what marks it as written.
    cells[4] = text("Squat");
    auto upsert = [&](quint64 present) {
        return write([&](RowWriter &writer) { writer.upsert(steps, integer(1), nullptr, cells, present); });
    };
    // The first write inserts the row, which counts as one changed row.
    EXPECT_EQ(upsert(1u << 4), 1);
    EXPECT_EQ(upsert(1u << 4), 0) << "the row already holds the value";
    cells[4] = text("Lunge");
    EXPECT_EQ(upsert(1u << 4), 1);
    // With an empty mask nothing is written but the key, and an existing row counts as unchanged.
    EXPECT_EQ(upsert(0), 0) << "only the key: the row stays as it is";
    cells[5] = text("8");
    // Only bit 5 is set, so reps is written and exercise keeps "Lunge".
    EXPECT_EQ(upsert(1u << 5), 1);

    const QList<Steps> stored = store->findAll<Steps>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].exercise, QStringLiteral("Lunge")) << "a column not written keeps what is stored";
    EXPECT_EQ(stored[0].reps, QStringLiteral("8"));
}

TEST_F(RowWriterTest, LinksAreExactlyTheChildrenInTheirFirstPlaces)
{
    const int tracks = entity("Excersises"), steps = entity("Steps");
    // Empty cells with an empty mask only make sure the parent and child rows exist before they
    // are linked.
    ColumnValue none[16];
    // Sets the track's steps to `ids` (each stored first); answers the links changed.
    auto relink = [&](qint64 track, const QList<qint64> &ids) {
        qint64 linksChanged = -1;
        write([&](RowWriter &writer) {
            writer.upsert(tracks, integer(track), nullptr, none, 0);
            RowWriter::Children children;
            for (const qint64 id : ids) {
                writer.upsert(steps, integer(id), nullptr, none, 0);
                children.append(integer(id));
            }
            // Subtracting the count taken before relink leaves only the link changes, not the row
            // upserts.
            const qint64 before = writer.changedRows();
            writer.relink(tracks, 0, integer(track), children);
            linksChanged = writer.changedRows() - before;
        });
        return linksChanged;
    };
    // Three links are new, one per step.
    EXPECT_EQ(relink(30, {5, 3, 9}), 3);
    EXPECT_EQ(stepsOf(30), (QList<qint64>{5, 3, 9}));
    EXPECT_EQ(relink(30, {5, 3, 9}), 0) << "links already so are not written again";
    EXPECT_EQ(relink(30, {5, 3, 9, 3}), 0) << "a child listed twice keeps its first place";
    // Going from {5, 3, 9} to {3, 5} changes five rows: the three old links and the two written in
    // the new order.
    EXPECT_EQ(relink(30, {3, 5}), 3 + 2);
    EXPECT_EQ(stepsOf(30), (QList<qint64>{3, 5}));
    EXPECT_EQ(relink(31, {5}), 1) << "another parent's links are its own";
    EXPECT_EQ(stepsOf(30), (QList<qint64>{3, 5}));
    // An empty list removes both links.
    EXPECT_EQ(relink(30, {}), 2);
    EXPECT_TRUE(stepsOf(30).isEmpty());

    // Long lists: several links to a statement, and beyond a few dozen a set finds the repeats.
    for (const int count : {16, 17, 40, 64, 65, 100}) {
        // Ids run down from 1000; then 1000 and the middle id (for 17: 1000 - 8 = 992) are
        // appended as repeats, which must be dropped, so the expected list is the ids without
        // them.
        QList<qint64> ids, expected;
        for (int i = 0; i < count; ++i)
            ids << 1000 - i;
        expected = ids;
        ids << 1000 << 1000 - count / 2;
        // Each count gives a different list from the one before, so every round writes some links.
        EXPECT_GT(relink(30, ids), 0);
        EXPECT_EQ(stepsOf(30), expected) << count << " steps";
    }
}

// Into a join table that was empty, a parent listed twice in one answer ends with its last links,
// although nothing is read back.
TEST_F(RowWriterTest, AParentLinkedTwiceInAFirstMappingKeepsItsLastLinks)
{
    const int tracks = entity("Excersises"), steps = entity("Steps");
    ColumnValue none[16];
    write([&](RowWriter &writer) {
        for (const qint64 id : {1, 2})
            writer.upsert(steps, integer(id), nullptr, none, 0);
        for (const qint64 track : {10, 11})
            writer.upsert(tracks, integer(track), nullptr, none, 0);
        // All in one transaction: track 10 is linked to {1, 2}, then linked again to {2}, which
        // must replace rather than add to the earlier links.
        writer.relink(tracks, 0, integer(10), RowWriter::Children{integer(1), integer(2)});
        writer.relink(tracks, 0, integer(11), RowWriter::Children{integer(1)});
        writer.relink(tracks, 0, integer(10), RowWriter::Children{integer(2)});
    });
    EXPECT_EQ(stepsOf(10), QList<qint64>{2});
    EXPECT_EQ(stepsOf(11), QList<qint64>{1});
}

TEST_F(RowWriterTest, TextChildrenAreLinkedInTheirOrder)
{
    const int assets = entity("MovementAssets"), photos = entity("MovementPhotos");
    ColumnValue none[16];
    write([&](RowWriter &writer) {
        writer.upsert(assets, integer(20), nullptr, none, 0);
        // Photo "9" is listed twice, so it is also upserted twice with the same key.
        RowWriter::Children children{text("9"), text("10"), text("9")};
        for (const ColumnValue &photo : children)
            writer.upsert(photos, photo, nullptr, none, 0);
        writer.relink(assets, 0, integer(20), children);
    });
    MovementAssets parent;
    parent.movement_asset_id = 20;
    QStringList ids;
    for (const MovementPhotos &photo : store->photos_in_movements(parent))
        ids << photo.movement_photo_id;
    // The repeat keeps its first place, leaving "9" before "10".
    EXPECT_EQ(ids, (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
}

TEST_F(RowWriterTest, TheAnswersDigestIsKeptOnlyWithItsCommittedMapping)
{
    const QString request = QStringLiteral("m/qz/releases releases=Programs");
    // The digest is sixteen 'd' bytes.
    const QByteArray digest(16, 'd');
    // The callback answers false here, so the mapping and its digest are rolled back together.
    write([&](RowWriter &writer) { writer.keepDigests(request, digest, QStringLiteral("Programs"), "[\"4\"]"); },
          false);
    EXPECT_FALSE(store->mappedAnswer(request).has_value()) << "a mapping rolled back records nothing";

    write([&](RowWriter &writer) { writer.keepDigests(request, digest, QStringLiteral("Programs"), "[\"4\"]"); });
    const std::optional<CoreDataManager::MappedAnswer> kept = store->mappedAnswer(request);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->digest, digest);
    EXPECT_EQ(kept->entity, QStringLiteral("Programs"));
    EXPECT_EQ(kept->objects, QByteArray("[\"4\"]"));

    // An empty write through the store's own writer still commits, and that alone drops the kept
    // answer.
    EXPECT_TRUE(store->write([](CoreDataManager::Writer &) { return true; }));
    EXPECT_FALSE(store->mappedAnswer(request).has_value()) << "any write but the mapper's forgets it";
}

} // namespace
