/*
 * Tests ObjectMapper, which reads JSON answers for releases and contents and writes their objects
 * and links into a SQLite store managed by CoreDataManager. Each test gets a fresh store file in a
 * temporary directory, maps one or more answers, and then reads the result back through the
 * store's queries or through separate SQLite connections. The tests cover shared objects, the
 * order of to-many links, conversion to each attribute's type, and how null and missing keys are
 * handled. They also cover id validation, skipping of answers and classes whose bytes were seen
 * before, changed-row counts, rollback on failure, and asynchronous delivery. Three parameterised
 * tables push odd or malformed answers through the mapper and check success and row counts, or
 * compare digest-skipping mapping with whole mapping.
 */
#include "core/api/ObjectMapper.h"
#include "core/store/CoreDataManager.h"
#include "platform/foundation/Dispatch.h"
#include "support/Wait.h"

#include <SQLiteCpp/Database.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <limits>

using testsupport::runPostedEvents;
using testsupport::waitFor;

namespace {

// Fixture shared by every test here and by the parameterised suites below. Members are destroyed
// in reverse order of declaration, so the mapper goes first, then the store, and the temporary
// directory is removed last, after the database file is no longer in use.
class ObjectMapperTest : public ::testing::Test {
protected:
    // A fatal assertion here makes googletest skip the test body, so no test runs against a store
    // that failed to open.
    void SetUp() override
    {
        store = std::make_shared<CoreDataManager>(dir.filePath(QStringLiteral("Quorvane.sqlite")));
        ASSERT_TRUE(store->isOpen());
        // The mapper holds the same shared store the helpers query, so whatever it writes is
        // visible to them directly.
        mapper = std::make_unique<ObjectMapper>(store);
    }

    // QByteArray built from a C string stops at the first NUL. Every JSON literal passed here is
    // plain text.
    MappingResult releases(const char *json) { return mapper->mapReleases(QByteArray(json)); }

    // Returns a default-constructed Classes when no row has this id, so callers compare its id or
    // name instead of indexing an empty list.
    Classes classNamed(const char *id)
    {
        const QList<Classes> found = store->findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), QLatin1String(id)));
        return found.isEmpty() ? Classes() : found[0];
    }

    QStringList classIdsOf(const char *programId)
    {
        // A Programs carrying only program_id is enough for store->classes to find the linked
        // classes. Ids come back in the order the store returns the links.
        Programs program;
        program.program_id = QLatin1String(programId);
        QStringList ids;
        for (const Classes &c : store->classes(program))
            ids << c.id;
        return ids;
    }

    // Lists the track ids linked to a class in link order. A track stored without a track_id shows
    // up as -1 rather than being dropped.
    QList<qint64> trackIdsOf(const char *classId)
    {
        QList<qint64> ids;
        for (const Excersises &e : store->excersises_in_class(classNamed(classId)))
            ids << e.track_id.value_or(-1);
        return ids;
    }

    int rows(const char *table)
    {
        // Opens its own connection to the store's file, so the count reflects what the store has
        // committed, not any cached state.
        SQLite::Database db(store->databasePath().toStdString());
        return db.execAndGet(std::string("SELECT count(*) FROM \"") + table + "\"").getInt();
    }

    // Declared first so it outlives store and mapper. Each test therefore starts from an empty
    // directory and a new database file.
    QTemporaryDir dir;
    std::shared_ptr<CoreDataManager> store;
    std::unique_ptr<ObjectMapper> mapper;
};

// Class 7 appears under both programmes, and track 100 appears under classes 7 and 8, yet each is
// one row. That gives 2 Classes (7, 8) and 2 Excersises (100, 101). Changing track 100 through
// class 8 alone is therefore seen through class 7 too.
TEST_F(ObjectMapperTest, SharedObjectsAreOneRowAndChangeForEveryParent)
{
    const MappingResult first = releases(R"({"releases": [
        {"id": 4, "name": "Resistance", "list": [
            {"id": 7, "name": "R90", "routines": [{"track_id": 100, "name": "Warm-up"}, {"track_id": 101}]}]},
        {"id": 6, "name": "Cardio", "list": [
            {"id": 7, "name": "R90", "routines": [{"track_id": 100}, {"track_id": 101}]},
            {"id": 8, "name": "C12", "routines": [{"track_id": 100, "name": "Warm-up"}]}]}]})");
    ASSERT_TRUE(first.success) << qPrintable(first.error);
    EXPECT_EQ(first.entity, QStringLiteral("Programs"));
    // objects holds the top-level programme ids as text, in the order the answer listed them.
    EXPECT_EQ(first.objects, (QVariantList{QStringLiteral("4"), QStringLiteral("6")}));
    EXPECT_EQ(rows("Classes"), 2);
    EXPECT_EQ(rows("Excersises"), 2);
    EXPECT_EQ(classIdsOf("4"), QStringList{QStringLiteral("7")});
    EXPECT_EQ(classIdsOf("6"), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));

    // The second answer names only programme 6 and class 8. Class 7's links and rows are not
    // mentioned in it.
    ASSERT_TRUE(releases(R"({"releases": [{"id": 6, "list": [
        {"id": 8, "routines": [{"track_id": 100, "name": "Warm-up 2"}]}]}]})").success);
    // Class 7's first linked track is 100, because its routines were listed as 100 then 101.
    const QList<Excersises> ofSeven = store->excersises_in_class(classNamed("7"));
    ASSERT_FALSE(ofSeven.isEmpty());
    EXPECT_EQ(ofSeven[0].name, QStringLiteral("Warm-up 2")) << "the track changed through class 8 is class 7's too";
}

// An object listed twice in one list ends with its last values (each key given overrides).
TEST_F(ObjectMapperTest, AnObjectListedTwiceInOneListKeepsItsLastValues)
{
    // Trace for step 7: Squat/8 first, then exercise Lunge with no reps, giving Lunge/8. Trace for
    // step 8: reps 4 first, then exercise Row, giving Row/4. Each key that is given replaces the
    // earlier value, and keys left out keep it.
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "list": [{"id": 1, "routines": [{"track_id": 10, "steps": [
        {"id": 7, "exercise": "Squat", "reps": "8"}, {"id": 8, "reps": "4"}, {"id": 7, "exercise": "Lunge"},
        {"id": 9}, {"id": 8, "exercise": "Row"}]}]}]}]})").success);
    SQLite::Database db(store->databasePath().toStdString());
    // Reads the two columns of one step joined by "/". The EXPECT reports a missing row without
    // leaving the lambda.
    auto step = [&](int id) {
        SQLite::Statement query(db, "SELECT exercise, reps FROM Steps WHERE step_id = ?");
        query.bind(1, id);
        EXPECT_TRUE(query.executeStep());
        return query.getColumn(0).getString() + "/" + query.getColumn(1).getString();
    };
    EXPECT_EQ(step(7), "Lunge/8");
    EXPECT_EQ(step(8), "Row/4");
}

// Into an empty store, a parent listed twice in one answer ends with the second listing's links.
TEST_F(ObjectMapperTest, AParentListedTwiceInAFirstAnswerKeepsItsLastLinks)
{
    // Class 1 is listed twice. The first listing links track 10 with steps 1 and 2. The second
    // links tracks 11 and 10, with track 10 holding only step 2. The last listing's links replace
    // the first's, for both the class and the track.
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "list": [
        {"id": 1, "routines": [{"track_id": 10, "steps": [{"id": 1}, {"id": 2}]}]},
        {"id": 1, "routines": [{"track_id": 11}, {"track_id": 10, "steps": [{"id": 2}]}]}]}]})").success);
    EXPECT_EQ(trackIdsOf("1"), (QList<qint64>{11, 10}));
    // An Excersises carrying only track_id is enough as the key for steps_in_excersises.
    Excersises ten;
    ten.track_id = 10;
    ASSERT_EQ(store->steps_in_excersises(ten).size(), 1);
    EXPECT_EQ(store->steps_in_excersises(ten)[0].step_id, 2);
}

TEST_F(ObjectMapperTest, ObjectsNoLongerListedStayStoredButUnlinked)
{
    // The first answer links classes 1 and 2 to programme 4, and tracks 10 and 11 to class 1. The
    // second drops class 2 and track 10.
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "list": [
        {"id": 1, "routines": [{"track_id": 10}, {"track_id": 11}]}, {"id": 2}]}]})").success);
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "list": [
        {"id": 1, "routines": [{"track_id": 11}]}]}]})").success);

    // Only the links follow the latest answer. Class 2 and track 10 keep their rows, so Excersises
    // still counts 2.
    EXPECT_EQ(classIdsOf("4"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(classNamed("2").id, QStringLiteral("2")) << "class 2 is still stored";
    EXPECT_EQ(trackIdsOf("1"), QList<qint64>{11});
    EXPECT_EQ(rows("Excersises"), 2);
}

TEST_F(ObjectMapperTest, ToManyRelationshipsKeepTheAnswersOrder)
{
    // Tracks are listed as 30, 10, 20, 10. The repeat of 10 adds no second link, and the steps 5,
    // 3, 9 stay in answer order rather than id order.
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "list": [{"id": 1, "routines": [
        {"track_id": 30, "steps": [{"id": 5}, {"id": 3}, {"id": 9}]}, {"track_id": 10}, {"track_id": 20}, {"track_id": 10}]}]}]})")
                    .success);
    EXPECT_EQ(trackIdsOf("1"), (QList<qint64>{30, 10, 20})) << "a track listed twice keeps its first place";

    Excersises track;
    track.track_id = 30;
    QList<qint64> steps;
    for (const Steps &step : store->steps_in_excersises(track))
        steps << step.step_id.value_or(-1);
    EXPECT_EQ(steps, (QList<qint64>{5, 3, 9}));

    // Long lists (links are written several to a statement), with a repeat at the end.
    for (const int count : {40, 33, 16, 17}) {
        // Ids run downward from 1000, so a store that sorted links by id would fail. With count 16
        // the list is 1000 down to 985, then 1000 again, and the expected list has 16 entries.
        QByteArray list;
        QList<qint64> expected;
        for (int i = 0; i < count; ++i) {
            // The first element gets no leading comma, which keeps the JSON array well formed.
            list += (i ? ", " : "") + QByteArray(R"({"id": )") + QByteArray::number(1000 - i) + "}";
            expected << 1000 - i;
        }
        // The repeated id must neither add a link nor move 1000 from its first place.
        list += R"(, {"id": 1000})";
        // Each pass relists track 30 with only the new steps, so its previous links are replaced
        // and steps is compared to this pass's list alone.
        ASSERT_TRUE(releases(QByteArray(R"({"releases": [{"id": 4, "list": [{"id": 1, "routines": [{"track_id": 30,
            "steps": [)" + list + "]}]}]}]}").constData()).success);
        steps.clear();
        for (const Steps &step : store->steps_in_excersises(track))
            steps << step.step_id.value_or(-1);
        EXPECT_EQ(steps, expected) << count << " steps";
    }
}

TEST_F(ObjectMapperTest, ValuesAreConvertedToTheAttributesType)
{
    // Worked conversions in this answer: programme id "4" is read as an id. Status 3 becomes the
    // text "3", and "3725" becomes 3725. 12.9 is cut to 12, and true becomes 1. "many" gives no
    // value, and 20140506 becomes the text "20140506". For the track, "15" becomes 15, " 300 "
    // becomes 300, null clears audio, and a list given for name leaves it null.
    ASSERT_TRUE(releases(R"({"releases": [{"id": "4", "list": [{"id": 7, "status": 3, "total_time": "3725",
        "tracks_count": 12.9, "downloaded": true, "no_of_plays": "many", "release_date": 20140506,
        "routines": [{"track_id": "15", "track_time": " 300 ", "audio": null, "name": ["not", "text"]}]}]}]})")
                    .success);
    const Classes c = classNamed("7");
    EXPECT_EQ(c.id, QStringLiteral("7"));
    EXPECT_EQ(c.status, QStringLiteral("3"));
    EXPECT_EQ(c.total_time, 3725);
    EXPECT_EQ(c.tracks_count, 12) << "a fraction is cut off";
    EXPECT_EQ(c.downloaded, 1);
    EXPECT_FALSE(c.no_of_plays.has_value()) << "text that is no number leaves no value";
    EXPECT_EQ(c.release_date, QStringLiteral("20140506"));

    const QList<Excersises> tracks = store->excersises_in_class(c);
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].track_id, 15);
    EXPECT_EQ(tracks[0].track_time, 300);
    EXPECT_TRUE(tracks[0].audio.isNull());
    EXPECT_TRUE(tracks[0].name.isNull());
}

TEST_F(ObjectMapperTest, NullClearsAndMissingKeysKeepValuesExceptOnClasses)
{
    // The first answer sets programme name and code, a full class 7 with artwork, and track 100
    // with a video and one block.
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "name": "Resistance", "code": "R", "list": [
        {"id": 7, "name": "R90", "description": "Full", "total_time": 60, "artwork": {"id": 3, "thumb": "t.png"},
         "routines": [{"track_id": 100, "name": "Warm-up", "video": "v.mp4", "blocks": [{"name": "A", "time": 5}]}]}]}]})")
                    .success);
    // The second answer gives programme code as null, omits the programme name, gives class 7 only
    // a new name, and renames track 100 through a new class 8.
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "code": null, "list": [
        {"id": 7, "name": "R90b"},
        {"id": 8, "routines": [{"track_id": 100, "name": "Warm-up 2"}]}]}]})")
                    .success);

    const QList<Programs> programs = store->findAll<Programs>();
    ASSERT_EQ(programs.size(), 1);
    EXPECT_EQ(programs[0].program_name, QStringLiteral("Resistance")) << "missing key: kept";
    EXPECT_TRUE(programs[0].program_code.isNull()) << "null: cleared";

    // Keys missing from a class reset it, so class 7 loses its description, total time, artwork
    // link and track links. Only the name from the answer survives.
    const Classes c = classNamed("7");
    EXPECT_EQ(c.name, QStringLiteral("R90b"));
    EXPECT_TRUE(c.descriptions.isNull()) << "a class without description gets the default";
    EXPECT_FALSE(c.total_time.has_value());
    EXPECT_FALSE(c.artwork.has_value()) << "a class without artwork loses its link";
    EXPECT_TRUE(store->excersises_in_class(c).isEmpty()) << "a class without routines has no tracks";
    // Unlinking the artwork leaves its row in place.
    EXPECT_EQ(rows("Artwork"), 1) << "the artwork stays stored";

    // Tracks keep keys the answer omits. Track 100 takes the new name through class 8 but keeps
    // its video and its block.
    Excersises track;
    track.track_id = 100;
    const QList<Excersises> stored = store->findWhere<Excersises>(StoreFilter::equals(QStringLiteral("track_id"), 100));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].video, QStringLiteral("v.mp4")) << "tracks keep what the answer leaves out";
    EXPECT_EQ(store->blocks_in_excersises(track).size(), 1) << "a track without blocks keeps its blocks";
}

// Blocks have no id and are told apart by name within one track. "Warm-up" under track 10 and
// "Warm-up" under track 11 are two rows, with times 5 and 42, and track 10's blocks keep answer
// order.
TEST_F(ObjectMapperTest, BlocksAreIdentifiedByNameWithinTheirTrack)
{
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "list": [{"id": 1, "routines": [
        {"track_id": 10, "blocks": [{"name": "Warm-up", "time": 5}, {"name": "Peak", "time": 90}]},
        {"track_id": 11, "blocks": [{"name": "Warm-up", "time": 42}]}]}]}]})")
                    .success);
    Excersises first, second;
    first.track_id = 10;
    second.track_id = 11;
    const QList<Blocks> a = store->blocks_in_excersises(first), b = store->blocks_in_excersises(second);
    ASSERT_EQ(a.size(), 2);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(a[0].name, QStringLiteral("Warm-up"));
    EXPECT_EQ(a[0].time, 5);
    EXPECT_EQ(a[1].time, 90);
    EXPECT_EQ(b[0].time, 42);
}

TEST_F(ObjectMapperTest, IdsBeyond32And53BitsNeverCollideWithOthers)
{
    // Ids are read as 64-bit integers, not through a double. A double cannot hold 9007199254740993
    // exactly and would turn it into 9007199254740992, colliding with the next track. The class id
    // "0001" is stored as "1".
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "list": [
        {"id": 4294967297, "name": "far", "routines": [{"track_id": 4294967297, "name": "2^32+1"}, {"track_id": 1, "name": "1"},
            {"track_id": 9007199254740993, "name": "2^53+1"}, {"track_id": "9007199254740992", "name": "2^53"},
            {"track_id": 9223372036854775807, "name": "largest"}]},
        {"id": "0001", "name": "near"}]}]})")
                    .success);
    // Classes come back in answer order: the far id first, then "0001" written as "1".
    EXPECT_EQ(classIdsOf("4"), (QStringList{QStringLiteral("4294967297"), QStringLiteral("1")}))
        << "numeric text is an id, written as its number";
    EXPECT_EQ(classNamed("4294967297").name, QStringLiteral("far"));
    EXPECT_EQ(classNamed("1").name, QStringLiteral("near"));
    EXPECT_EQ(trackIdsOf("4294967297"),
              (QList<qint64>{4294967297, 1, 9007199254740993, 9007199254740992, std::numeric_limits<qint64>::max()}));

    // The same filter is tried with int, qint64 and qulonglong values, so a lookup matches
    // whichever integer type the QVariant carries.
    const struct {
        QVariant id;
        const char *name;
    } lookups[] = {{qint64(4294967297), "2^32+1"}, {1, "1"}, {qint64(9007199254740993), "2^53+1"},
                   {qulonglong(9007199254740992), "2^53"}, {std::numeric_limits<qint64>::max(), "largest"}};
    for (const auto &lookup : lookups) {
        const QList<Excersises> found =
            store->findWhere<Excersises>(StoreFilter::equals(QStringLiteral("track_id"), lookup.id));
        ASSERT_EQ(found.size(), 1) << lookup.name;
        EXPECT_EQ(found[0].name, QLatin1String(lookup.name));
    }
    // A class id stored as text is found with a qint64 filter value too.
    EXPECT_EQ(store->findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), qint64(4294967297))).value(0).name,
              QStringLiteral("far"));
}

// A number beyond a 64-bit integer's or a double's range, or a text with an unpaired surrogate, is
// no value: the key counts as missing (Classes go back to no value, other entities keep what is
// stored), never as a rounded number or a mangled text.
TEST_F(ObjectMapperTest, UnreadableValuesCountAsMissing)
{
    // The first answer stores programme name Power, class name Up with total time 60, and track 3
    // named Squats with time 200.
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "name": "Power", "list": [{"id": 1, "name": "Up", "total_time": 60,
        "routines": [{"track_id": 3, "name": "Squats", "track_time": 200}]}]}]})")
                    .success);
    // Values that cannot be held count as missing. The programme keeps Power. Class 1 goes back to
    // no name and no total time, because classes reset missing keys. Track 3 keeps Squats and 200.
    // The track whose id does not fit 64 bits is left out, which is what skippedCount 1 counts.
    const MappingResult again = releases(R"({"releases": [{"id": 4, "name": 18446744073709551617, "list": [{"id": 1,
        "name": 1e400, "total_time": 18446744073709551617, "routines": [{"track_id": 3, "name": "\ud800",
        "track_time": 123456789012345678901234567890}, {"track_id": 18446744073709551617, "name": "gone"}]}]}]})");
    ASSERT_TRUE(again.success) << qPrintable(again.error);
    EXPECT_EQ(again.skippedCount, 1);

    const QList<Programs> programs = store->findAll<Programs>();
    ASSERT_EQ(programs.size(), 1);
    EXPECT_EQ(programs[0].program_name, QStringLiteral("Power"));
    const Classes aClass = classNamed("1");
    EXPECT_TRUE(aClass.name.isNull());
    EXPECT_FALSE(aClass.total_time.has_value());
    const QList<Excersises> tracks = store->excersises_in_class(aClass);
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].name, QStringLiteral("Squats"));
    EXPECT_EQ(tracks[0].track_time, 200);
}

// An update naming only "downloaded" writes just that column. A copy read before a later mapping
// does not put back its older name or total time.
TEST_F(ObjectMapperTest, MarkingAStaleCopyNotDownloadedKeepsWhatAMappingStoredSince)
{
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "list": [{"id": 7, "name": "R90", "downloaded": 1}]}]})").success);
    Classes stale = classNamed("7");
    ASSERT_EQ(stale.downloaded, 1);
    ASSERT_TRUE(releases(R"({"releases": [{"id": 4, "list": [{"id": 7, "name": "R90 remastered", "downloaded": 1,
        "total_time": 3600}]}]})").success);

    // Resetting the optional makes the update write no value into the column.
    stale.downloaded.reset();
    ASSERT_TRUE(store->update(stale, {"downloaded"}));
    const Classes fresh = classNamed("7");
    EXPECT_FALSE(fresh.downloaded.has_value());
    EXPECT_EQ(fresh.name, QStringLiteral("R90 remastered"));
    EXPECT_EQ(fresh.total_time, 3600);

    // Updating a class that is not stored returns false and inserts nothing, so the row count
    // stays at 1.
    Classes gone;
    gone.id = QStringLiteral("8");
    EXPECT_FALSE(store->update(gone, {"downloaded"})) << "a class that is not stored is not made";
    EXPECT_EQ(rows("Classes"), 1);
    // Both calls are refused: the identifying column cannot be named, and neither can anything
    // that is not one of the entity's own attribute names. Class 7's name is unchanged afterwards.
    EXPECT_FALSE(store->update(stale, {"id"})) << "the identification is not rewritten";
    EXPECT_FALSE(store->update(stale, {"downloaded = 1, name"})) << "only the entity's own attributes";
    EXPECT_EQ(classNamed("7").name, QStringLiteral("R90 remastered"));
}

TEST_F(ObjectMapperTest, AHundredMegabyteTextIsStoredWhole)
{
    QByteArray json = R"({"releases": [{"id": 4, "code": "P", "name": ")";
    // 100 << 20 is 104857600 'x' bytes inside one JSON string.
    json += QByteArray(100 << 20, 'x');
    json += R"("}]})";
    const MappingResult result = mapper->mapReleases(json);
    ASSERT_TRUE(result.success) << qPrintable(result.error);
    SQLite::Database db(store->databasePath().toStdString());
    // SQLite's length() counts characters, and with only ASCII 'x' that equals the byte count.
    EXPECT_EQ(db.execAndGet("SELECT length(program_name) FROM Programs WHERE program_id = '4'").getInt64(), 100 << 20);
}

// The same bytes as the last answer of a request that was mapped and committed are not mapped
// again: a row changed behind the mapper's back shows that nothing was written.
TEST_F(ObjectMapperTest, AnswerTheSameAsTheLastMappedIsNotMappedAgain)
{
    // The test checks that a repeated answer with identical bytes is reported but not written.
    const QByteArray answer = R"({"releases": [{"id": 4, "list": [{"id": 7, "name": "R90"}, {"id": 8}]}]})";
    const MappingResult first = mapper->mapReleases(answer);
    ASSERT_TRUE(first.success);
    EXPECT_FALSE(first.unchanged);
    // Writes through a separate connection, bypassing the store, so the mapper's recorded digests
    // stay in place.
    auto rename = [&](const char *name) {
        SQLite::Database db(store->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement statement(db, "UPDATE Classes SET name = ? WHERE id = '7'");
        statement.bind(1, name);
        statement.exec();
    };
    rename("behind the mapper");

    // The same bytes are reported as unchanged, yet entity and objects still match the first
    // result. The renamed row shows that nothing was rewritten.
    const MappingResult again = mapper->mapReleases(answer);
    ASSERT_TRUE(again.success);
    EXPECT_TRUE(again.unchanged);
    EXPECT_EQ(again.entity, first.entity);
    EXPECT_EQ(again.objects, first.objects);
    EXPECT_EQ(classNamed("7").name, QStringLiteral("behind the mapper"));

    // Identical bytes for a different request type are not treated as seen before.
    EXPECT_FALSE(mapper->mapContents(answer, QStringLiteral("grip")).unchanged) << "another request's answer";
    // One trailing blank makes the answer's bytes new, so it is mapped. Class 7's own JSON is
    // unchanged, though, so that class is passed over and keeps the outside rename, while
    // mappedCount still counts it.
    const MappingResult changed = mapper->mapReleases(answer + ' ');
    ASSERT_TRUE(changed.success);
    EXPECT_FALSE(changed.unchanged) << "other bytes are mapped";
    EXPECT_EQ(changed.mappedCount, first.mappedCount);
    EXPECT_EQ(classNamed("7").name, QStringLiteral("behind the mapper")) << "class 7's own JSON is unchanged";

    // A save or update through the store forgets the digests: the answer lands again.
    Classes seven = classNamed("7");
    // This update goes through the store, which forgets the digests. The next call maps class 7
    // again, and because the answer omits "downloaded", a class's missing key resets it to no
    // value.
    seven.downloaded = 1;
    ASSERT_TRUE(store->update(seven, {"downloaded"}));
    const MappingResult afterUpdate = mapper->mapReleases(answer + ' ');
    EXPECT_FALSE(afterUpdate.unchanged);
    EXPECT_FALSE(classNamed("7").downloaded.has_value());
}

TEST_F(ObjectMapperTest, FailedSaveRecordsNoDigest)
{
    const QByteArray answer = R"({"releases": [{"id": 4, "list": [{"id": 1, "routines": [{"track_id": 1}]}]}]})";
    {
        // The connection lives only inside the block, so it is closed before the mapper writes.
        SQLite::Database db(store->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Excersises BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    }
    // The trigger aborts the track insert, so the whole mapping fails.
    ASSERT_FALSE(mapper->mapReleases(answer).success);
    {
        SQLite::Database db(store->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER refuse");
    }
    // The failed attempt left no digest, so the same bytes are mapped in full. Only after this
    // success does a third call report unchanged.
    const MappingResult retry = mapper->mapReleases(answer);
    ASSERT_TRUE(retry.success);
    EXPECT_FALSE(retry.unchanged);
    EXPECT_EQ(rows("Excersises"), 1);
    EXPECT_TRUE(mapper->mapReleases(answer).unchanged);
}

// Rows and links that already hold what the answer says are not written again; the changed row
// count (SQLite's own count of rows inserted, updated and deleted) shows what was.
TEST_F(ObjectMapperTest, OnlyChangedRowsAndLinksAreWritten)
{
    // Counter for the blanks appended to each answer, so no two answers share bytes and none is
    // skipped as the last one.
    int call = 0;
    auto map = [&](const char *steps) {
        // Blanks after the JSON make each answer's bytes new: none is taken for the last one.
        const QByteArray json = QByteArray(R"({"releases": [{"id": 4, "name": "P", "list": [{"id": 1, "name": "C",
            "artwork": {"id": 3, "thumb": "t.png"}, "routines": [
            {"track_id": 10, "name": "A", "steps": )") + steps + R"(, "blocks": [{"name": "B", "time": 5}]},
            {"track_id": 11, "name": "B", "steps": [{"id": 4, "exercise": "Squat"}]}]}]}]})" + QByteArray(++call, ' ');
        const MappingResult result = mapper->mapReleases(json);
        EXPECT_TRUE(result.success) << qPrintable(result.error);
        EXPECT_FALSE(result.unchanged);
        // changedRows is SQLite's count of rows inserted, updated or deleted during this mapping.
        return result.changedRows;
    };
    const char *steps = R"([{"id": 1, "exercise": "Squat"}, {"id": 2, "exercise": "Lunge"}, {"id": 3}])";
    // 1 programme, 1 class, 1 artwork, 2 tracks, 4 steps, 1 block; 1 + 2 + 3 + 1 + 1 links.
    EXPECT_EQ(map(steps), 10 + 8);
    // The second call has new bytes but the same content, so every row and link already matches
    // and nothing is written.
    EXPECT_EQ(map(steps), 0) << "an answer that changes nothing writes nothing";

    // Only step 2's exercise differs from what is stored, so exactly one row is updated.
    EXPECT_EQ(map(R"([{"id": 1, "exercise": "Squat"}, {"id": 2, "exercise": "Press"}, {"id": 3}])"), 1)
        << "one step's exercise";

    // Step rows stay as they are, but track 10's links differ in order. All three are deleted and
    // three are inserted in the new order, giving 3 + 3.
    const char *reordered = R"([{"id": 3}, {"id": 1, "exercise": "Squat"}, {"id": 2, "exercise": "Press"}])";
    EXPECT_EQ(map(reordered), 3 + 3) << "track 10's three links go and come back in their new order";
    Excersises ten, eleven;
    ten.track_id = 10;
    eleven.track_id = 11;
    QList<qint64> order;
    for (const Steps &step : store->steps_in_excersises(ten))
        order << step.step_id.value_or(-1);
    EXPECT_EQ(order, (QList<qint64>{3, 1, 2}));
    EXPECT_EQ(store->steps_in_excersises(eleven).size(), 1);

    // Step 2 is dropped: track 10's three links are deleted and two inserted, giving 3 + 2. The
    // step 2 row itself stays, so Steps still counts 4.
    EXPECT_EQ(map(R"([{"id": 3}, {"id": 1, "exercise": "Squat"}])"), 3 + 2) << "a step unlinked";
    EXPECT_EQ(store->steps_in_excersises(ten).size(), 2);
    EXPECT_EQ(rows("Steps"), 4) << "the unlinked step stays stored";
}

// Classes whose JSON is unchanged are passed over. Whatever the answers, the store must end up as
// if every answer had been mapped whole: each case maps its answers in turn into a store that
// keeps its digests and into one whose digests are forgotten before every answer.
struct PartsCase {
    // Used as the generated test name, so it must consist of identifier characters only.
    const char *name;
    // Each entry is the JSON list of classes for one answer, mapped in turn under programme 4.
    std::vector<QByteArray> answers; // the classes of programme 4, then of programme 5
};

// PrintToStringParamName calls this overload, so each instance is named by c.name.
void PrintTo(const PartsCase &c, std::ostream *out)
{
    *out << c.name;
}

// Reuses the fixture's store and mapper, which keep their digests across a case's answers.
class ObjectMapperPartsTest : public ObjectMapperTest, public ::testing::WithParamInterface<PartsCase> {};

// Every row of the content tables, in key order.
QString contentOf(const QString &path)
{
    // Dumps every content and link table, with one line per row and values ending in '|'. Rows are
    // sorted by their first two columns, so insertion order cannot cause a mismatch.
    SQLite::Database db(path.toStdString());
    QString dump;
    for (const char *table : {"Programs", "Classes", "Artwork", "Excersises", "Steps", "Blocks", "Programs_classes",
                              "Classes_excersises", "Excersises_steps", "Excersises_blocks"}) {
        SQLite::Statement rows(db, std::string("SELECT * FROM \"") + table + "\" ORDER BY 1, 2");
        dump += QLatin1String(table) + QLatin1Char('\n');
        while (rows.executeStep()) {
            for (int column = 0; column < rows.getColumnCount(); ++column)
                dump += QString::fromStdString(rows.getColumn(column).getString()) + QLatin1Char('|');
            dump += QLatin1Char('\n');
        }
    }
    return dump;
}

TEST_P(ObjectMapperPartsTest, PassingOverUnchangedClassesLeavesWhatWholeMappingsLeave)
{
    // A second store maps every answer whole. Its digests are deleted before each answer, so
    // nothing is ever passed over there.
    QTemporaryDir wholeDir;
    const QString wholePath = wholeDir.filePath(QStringLiteral("whole.sqlite"));
    auto wholeStore = std::make_shared<CoreDataManager>(wholePath);
    const ObjectMapper whole(wholeStore);
    int step = 0;
    for (const QByteArray &classes : GetParam().answers) {
        ++step;
        // Each answer wraps the case's class list as programme 4's "list".
        const QByteArray answer = R"({"releases": [{"id": 4, "list": )" + classes + "}]}";
        {
            SQLite::Database db(wholePath.toStdString(), SQLite::OPEN_READWRITE);
            // Runs on a separate connection that closes before the next mapping.
            db.exec("DELETE FROM PartDigests; DELETE FROM AnswerDigests");
        }
        const MappingResult expected = whole.mapReleases(answer);
        const MappingResult passing = mapper->mapReleases(answer);
        ASSERT_TRUE(expected.success && passing.success) << step << qPrintable(passing.error);
        EXPECT_EQ(passing.mappedCount, expected.mappedCount) << "answer " << step;
        EXPECT_EQ(passing.skippedCount, expected.skippedCount) << "answer " << step;
        // The full dumps must match after every answer. ASSERT stops at the first mismatch,
        // because every later step builds on this one.
        ASSERT_EQ(contentOf(store->databasePath()).toStdString(), contentOf(wholePath).toStdString()) << "answer " << step;
    }
}

// A class `id` with the tracks given as JSON.
QByteArray aClass(int id, const char *tracks)
{
    // An empty tracks string gives an empty routines list.
    return "{\"id\": " + QByteArray::number(id) + ", \"routines\": [" + tracks + "]}";
}

QByteArray list(std::initializer_list<QByteArray> classes)
{
    QByteArray out = "[";
    for (const QByteArray &c : classes)
        out += (out.size() > 1 ? ", " : "") + c;
    return out + "]";
}

const char *const kTrack5 = R"({"track_id": 5, "name": "five", "steps": [{"id": 50, "exercise": "Squat"}]})";
// Same track 5 as kTrack5 with a different name and a different exercise for step 50. Any class
// listing it rewrites rows shared with classes that list kTrack5.
const char *const kTrack5Changed = R"({"track_id": 5, "name": "FIVE", "steps": [{"id": 50, "exercise": "Lunge"}]})";
const char *const kTrack6 = R"({"track_id": 6, "name": "six", "blocks": [{"name": "B", "time": 3}]})";

// Each case stresses rows shared between classes or repeated within one answer. In
// anotherClassWritesATrackWhileItsClassIsAway, class 2 rewrites track 5 while class 1 is absent.
// When class 1 returns with JSON identical to its first listing, whole mapping writes "five" and
// Squat back, so class 1 cannot simply be skipped on its digest. classesWithoutIdsOrTracks checks
// objects with no id or no routines.
INSTANTIATE_TEST_SUITE_P(
    Table, ObjectMapperPartsTest,
    ::testing::Values(
        PartsCase{"oneOfTwoChanges",
                  {list({aClass(1, kTrack5), aClass(2, kTrack6)}),
                   list({aClass(1, kTrack5), aClass(2, R"({"track_id": 6, "name": "SIX"})")})}},
        PartsCase{"aChangedClassBeforeAnUnchangedOneWritesItsTrack",
                  {list({aClass(1, kTrack5)}), list({aClass(2, kTrack5Changed), aClass(1, kTrack5)})}},
        PartsCase{"aChangedClassAfterAnUnchangedOneWritesItsTrack",
                  {list({aClass(1, kTrack5)}), list({aClass(1, kTrack5), aClass(2, kTrack5Changed)})}},
        PartsCase{"aTrackSharedWhenKeptThenListedByOneClass",
                  {list({aClass(1, kTrack5), aClass(2, kTrack5Changed)}), list({aClass(1, kTrack5)}),
                   list({aClass(1, kTrack5), aClass(3, kTrack6)})}},
        PartsCase{"anotherClassWritesATrackWhileItsClassIsAway",
                  {list({aClass(1, kTrack5)}), list({aClass(2, kTrack5Changed)}), list({aClass(1, kTrack5)})}},
        PartsCase{"aStepMovesBetweenTracks",
                  {list({aClass(1, kTrack5), aClass(2, kTrack6)}),
                   list({aClass(1, kTrack5), aClass(2, R"({"track_id": 6, "steps": [{"id": 50, "exercise": "Row"}]})")}),
                   list({aClass(1, kTrack5), aClass(2, kTrack6)})}},
        PartsCase{"aClassListedTwice",
                  {list({aClass(1, kTrack5), aClass(1, kTrack5)}), list({aClass(1, kTrack5), aClass(1, kTrack5Changed)}),
                   list({aClass(1, kTrack5Changed), aClass(1, kTrack5)}), list({aClass(1, kTrack5)})}},
        PartsCase{"classesWithoutIdsOrTracks",
                  {list({aClass(1, "{}"), "{\"name\": \"no id\"}"}), list({aClass(1, "{}"), aClass(2, "")}),
                   list({aClass(1, "{}")})}}),
    ::testing::PrintToStringParamName());

// A class passed over is not written at all: a change made behind the mapper's back stays.
TEST_F(ObjectMapperTest, AnUnchangedClassIsPassedOverUntilTheStoreIsWrittenOtherwise)
{
    // Class 1 stays identical in every answer, and only class 2's name varies.
    auto answer = [](const char *secondName) {
        return R"({"releases": [{"id": 4, "list": [)" + aClass(1, kTrack5) + R"(, {"id": 2, "name": ")" + secondName
            + "\"}]}]}";
    };
    ASSERT_TRUE(mapper->mapReleases(answer("two")).success);
    // Changes track 5 through a separate connection, without the store or mapper knowing.
    auto renameTrack = [&] {
        SQLite::Database db(store->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE Excersises SET name = 'behind the mapper' WHERE track_id = 5");
    };
    auto trackName = [&] {
        SQLite::Database db(store->databasePath().toStdString());
        return db.execAndGet("SELECT name FROM Excersises WHERE track_id = 5").getString();
    };
    renameTrack();
    // Class 1's JSON is unchanged, so it is passed over. Only class 2's name row changes, giving
    // 1. mappedCount still counts five objects: programme 4, class 1, track 5, step 50 and class
    // 2.
    const MappingResult second = mapper->mapReleases(answer("TWO"));
    ASSERT_TRUE(second.success);
    EXPECT_EQ(second.changedRows, 1) << "class 2's name";
    EXPECT_EQ(second.mappedCount, 5);
    EXPECT_EQ(trackName(), "behind the mapper") << "class 1 was passed over";

    Classes two = classNamed("2");
    // An update through the store forgets the digests. Mapping the first answer again then
    // rewrites class 1's track as "five".
    ASSERT_TRUE(store->update(two, {"name"}));
    ASSERT_TRUE(mapper->mapReleases(answer("two")).success);
    EXPECT_EQ(trackName(), "five") << "a write through the store forgets the digests";
}

// Rows written through the store's own write() are not the mapper's: the same answer, or a class
// whose JSON is unchanged, is mapped again and puts back what it says.
TEST_F(ObjectMapperTest, AWriteThroughTheStoreForgetsWhatWasMapped)
{
    const QByteArray answer = R"({"releases": [{"id": 4, "list": [)" + aClass(1, kTrack5) + "]}]}";
    ASSERT_TRUE(mapper->mapReleases(answer).success);
    auto rename = [&] {
        // The writer callback returns true after changing track 5 with plain SQL inside the
        // store's own write.
        ASSERT_TRUE(store->write([](CoreDataManager::Writer &writer) {
            writer.db().exec("UPDATE Excersises SET name = 'written elsewhere' WHERE track_id = 5");
            return true;
        }));
    };
    auto trackName = [&] { return store->findWhere<Excersises>(StoreFilter::equals("track_id", 5)).value(0).name; };

    rename();
    // The bytes are the same as before, yet the answer is mapped again, because write() forgot the
    // digests.
    const MappingResult same = mapper->mapReleases(answer);
    ASSERT_TRUE(same.success);
    EXPECT_FALSE(same.unchanged) << "the same answer is mapped again";
    EXPECT_EQ(trackName(), QStringLiteral("five"));

    rename();
    // The new bytes are mapped, and class 1, whose JSON is unchanged, is also written again.
    ASSERT_TRUE(mapper->mapReleases(answer + ' ').success);
    EXPECT_EQ(trackName(), QStringLiteral("five")) << "the unchanged class is mapped again";
}

TEST_F(ObjectMapperTest, ContentsAreMappedWithTheRequestedTypesRule)
{
    // One body is mapped under two request types, and the type picks the tables and rules.
    // "assets" is a to-one object holding a to-one "videos" and a to-many "photos" list.
    const char *answer = R"({"content": [{"id": 2, "movement_id": 2, "name": "Overhand", "description": "d",
        "assets": {"id": 20, "video": "m.mp4", "videos": {"id": 200, "url": "g.mp4"},
                   "photos": [{"id": 10, "url": "10.jpg"}, {"id": "9", "url": "9.jpg", "primary_position": 1}]}}]})";
    const MappingResult grips = mapper->mapContents(answer, QStringLiteral("grip"));
    ASSERT_TRUE(grips.success);
    EXPECT_EQ(grips.entity, QStringLiteral("Grips"));
    const MappingResult movements = mapper->mapContents(answer, QStringLiteral("movement"));
    ASSERT_TRUE(movements.success);
    EXPECT_EQ(movements.entity, QStringLiteral("Movements"));

    const QList<Grips> g = store->findAll<Grips>();
    ASSERT_EQ(g.size(), 1);
    // The to-one link stores the asset object's id, 20.
    EXPECT_EQ(g[0].assets_in_grip, 20);
    GripsAssets gripAssets;
    gripAssets.grip_asset_id = 20;
    EXPECT_EQ(store->photos_in_grip(gripAssets).size(), 2);
    EXPECT_EQ(store->findAll<GripVideos>().size(), 1);

    const QList<Movements> m = store->findAll<Movements>();
    ASSERT_EQ(m.size(), 1);
    MovementAssets movementAssets;
    movementAssets.movement_asset_id = 20;
    const QList<MovementPhotos> photos = store->photos_in_movements(movementAssets);
    ASSERT_EQ(photos.size(), 2);
    // Photos keep answer order, 10 then "9". The numeric id 10 is stored as the text "10".
    EXPECT_EQ(photos[0].movement_photo_id, QStringLiteral("10")) << "a number id becomes text";
    EXPECT_EQ(photos[1].primary_position, 1);

    // If each call added to the rules it returned, the second call's size would be larger than the
    // first.
    EXPECT_EQ(ObjectMapper::contentsRules(QStringLiteral("grip")).size(),
              ObjectMapper::contentsRules(QStringLiteral("grip")).size())
        << "rules do not pile up from request to request";
}

TEST_F(ObjectMapperTest, ToOneGivenAsAListLinksItsFirstObject)
{
    // "videos" is given as a list, not an object. The number 7 is no object and is skipped, so the
    // link goes to 300, and both 300 and 301 are stored.
    ASSERT_TRUE(mapper->mapContents(R"({"content": [{"id": 3, "assets": {"id": 30,
        "videos": [7, {"id": 300, "url": "a.mp4"}, {"id": 301, "url": "b.mp4"}]}}]})", QStringLiteral("grip")).success);
    const QList<GripsAssets> assets = store->findAll<GripsAssets>();
    ASSERT_EQ(assets.size(), 1);
    EXPECT_EQ(assets[0].videos_in_grip, 300);
    EXPECT_EQ(store->findAll<GripVideos>().size(), 2);
}

TEST_F(ObjectMapperTest, AsyncRequestsSentTogetherEachMapTheirOwnType)
{
    // The same body is sent as two request types at once.
    const QByteArray answer = R"({"content": [{"id": 1, "movement_id": 1, "name": "x"}]})";
    QStringList entities;
    QObject context;
    // context ties each callback to its lifetime. The first callback also checks that results are
    // delivered on the application's main thread.
    mapper->mapContentsAsync(answer, QStringLiteral("grip"), &context, [&](const MappingResult &r) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        entities << r.entity;
    });
    mapper->mapContentsAsync(answer, QStringLiteral("movement"), &context,
                             [&](const MappingResult &r) { entities << r.entity; });
    // The two results can arrive in either order, so the entity names are sorted before they are
    // compared.
    ASSERT_TRUE(waitFor([&] { return entities.size() == 2; }));
    entities.sort();
    EXPECT_EQ(entities, (QStringList{QStringLiteral("Grips"), QStringLiteral("Movements")}));
}

TEST_F(ObjectMapperTest, AsyncResultIsDroppedWhenItsContextIsGone)
{
    bool called = false, after = false;
    // The first request's context is destroyed before the main thread has handled any event, so
    // its result has nowhere to go.
    auto context = std::make_unique<QObject>();
    mapper->mapReleasesAsync(R"({"releases": []})", context.get(), [&](const MappingResult &) { called = true; });
    context.reset();
    QObject other;
    // A second request with a live context marks when the background work has delivered.
    mapper->mapReleasesAsync(R"({"releases": []})", &other, [&](const MappingResult &) { after = true; });
    ASSERT_TRUE(waitFor([&] { return after; }));
    // Both results are in the main thread's queue once the pool is idle.
    platform::Dispatch::waitForBackground();
    // Any result still queued for the main thread is run here, so a late delivery of the first
    // result would set called.
    ASSERT_TRUE(runPostedEvents());
    EXPECT_FALSE(called);
}

TEST_F(ObjectMapperTest, FailedSaveIsReportedAsFailureAndWritesNothing)
{
    {
        SQLite::Database db(store->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        // The trigger aborts every insert into Excersises, which happens after the programme and
        // class of the same answer are written.
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Excersises BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    }
    const MappingResult result = releases(R"({"releases": [{"id": 4, "list": [{"id": 1, "routines": [{"track_id": 1}]}]}]})");
    // The failure carries the trigger's message. Because the whole answer is rolled back, the
    // programme and class rows written before the track are gone too.
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.status(), QStringLiteral("FAILURE"));
    EXPECT_TRUE(result.error.contains(QStringLiteral("disk says no")));
    EXPECT_EQ(rows("Programs"), 0) << "the whole answer is rolled back";
    EXPECT_EQ(rows("Classes"), 0);
}

// One row of the answer table: the body and HTTP status passed to mapResponse, the expected
// success, and the row counts left behind.
struct AnswerCase {
    const char *name;
    QByteArray body;
    int status;
    bool success;
    // Counts are taken after the mapping in a store that starts empty.
    int programs; // rows afterwards
    int classes;
    // Defaults to 0, so only cases that store tracks need to give it.
    int tracks = 0;
};

void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.name;
}

class ObjectMapperAnswerTest : public ObjectMapperTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ObjectMapperAnswerTest, NoAnswerBreaksTheMapper)
{
    const AnswerCase &c = GetParam();
    // Goes through mapResponse with the releases response rules, so a status the rules do not
    // accept fails before the body is read.
    const MappingResult result = mapper->mapResponse(QStringLiteral("m/qz/releases"), c.status, c.body,
                                                     ObjectMapper::responseRules());
    EXPECT_EQ(result.success, c.success) << qPrintable(result.error);
    // status() is the text form of success: "SUCCESS" or "FAILURE".
    EXPECT_EQ(result.status(), QLatin1String(c.success ? "SUCCESS" : "FAILURE"));
    EXPECT_EQ(rows("Programs"), c.programs);
    EXPECT_EQ(rows("Classes"), c.classes);
    EXPECT_EQ(rows("Excersises"), c.tracks);
}

// Class 1 of programme 4 with `tracks` as its routines.
QByteArray withTracks(const char *tracks)
{
    // Programme 4 with class 1, whose routines are the given JSON.
    return QByteArray(R"({"releases": [{"id": 4, "list": [{"id": 1, "routines": )") + tracks + "}]}]}";
}

QByteArray withClasses(const char *classes)
{
    return QByteArray(R"({"releases": [{"id": 4, "list": )") + classes + "}]}";
}

// Two classes under programme 4. The truncated and doubled cases below are built from it.
const QByteArray kGood = R"({"releases": [{"id": 4, "list": [{"id": 1}, {"id": 2}]}]})";

// `depth` lists, one in the other, at the key `key` of programme 4.
QByteArray nested(const char *key, int depth)
{
    // With depth 3 this gives programme 4 with the key holding [[[]]]. The cases use 100000
    // levels.
    return QByteArray(R"({"releases": [{"id": 4, ")") + key + "\": " + QByteArray(depth, '[') + QByteArray(depth, ']')
        + "}]}";
}

// Worked cases: singleObject treats one object as a one-element list, and junkElements skips the
// non-objects among the list's elements. In classIdNumericText, "123", 123 and " 123 " are one
// class, giving 1. In classIdLargest, 1.0 counts as id 1 beside the largest 64-bit id, giving 2.
// In hugeNumbers, 1e300 and -0.0 identify no programme, so only programme 4 is stored. Invalid
// UTF-8 fails the answer even under a key that is not mapped.
INSTANTIATE_TEST_SUITE_P(
    Table, ObjectMapperAnswerTest,
    ::testing::Values(
        AnswerCase{"good", kGood, 200, true, 1, 2},
        AnswerCase{"statusOutsideRule", kGood, 404, false, 0, 0},
        AnswerCase{"empty", "", 200, false, 0, 0},
        AnswerCase{"blank", " \n ", 200, false, 0, 0},
        AnswerCase{"truncated", kGood.left(kGood.size() / 2), 200, false, 0, 0},
        AnswerCase{"notJson", "<html>502</html>", 200, false, 0, 0},
        AnswerCase{"topLevelArray", "[1, 2]", 200, false, 0, 0},
        AnswerCase{"topLevelNull", "null", 200, false, 0, 0},
        AnswerCase{"keyMissing", R"({"other": []})", 200, false, 0, 0},
        AnswerCase{"keyNull", R"({"releases": null})", 200, false, 0, 0},
        AnswerCase{"keyNumber", R"({"releases": 5})", 200, false, 0, 0},
        AnswerCase{"emptyList", R"({"releases": []})", 200, true, 0, 0},
        AnswerCase{"singleObject", R"({"releases": {"id": 4}})", 200, true, 1, 0},
        AnswerCase{"junkElements", R"({"releases": [5, "x", null, [], {"id": 4}]})", 200, true, 1, 0},
        AnswerCase{"withoutId", R"({"releases": [{"name": "x", "list": [{"id": 1}]}]})", 200, true, 0, 0},
        AnswerCase{"nullId", R"({"releases": [{"id": null}, {"id": ""}, {"id": {}}]})", 200, true, 0, 0},
        AnswerCase{"classesWithoutId", R"({"releases": [{"id": 4, "list": [{"name": "a"}, {"id": 2}]}]})", 200, true, 1, 1},
        AnswerCase{"listWrongType", R"({"releases": [{"id": 4, "list": "1,2"}]})", 200, true, 1, 0},
        AnswerCase{"nestedWrongTypes", R"({"releases": [{"id": 4, "list": [{"id": 1, "artwork": [1], "routines": {"x": 1},
            "updated_at": {}, "total_time": [], "name": {"a": 1}}]}]})", 200, true, 1, 1},
        AnswerCase{"stepsAndBlocksJunk", R"({"releases": [{"id": 4, "list": [{"id": 1, "routines": [{"track_id": 2,
            "steps": [{"id": "x"}, 7, {"id": 1e300}], "blocks": [{"time": 3}, {"name": null}, {"name": 5}]}]}]}]})", 200,
            true, 1, 1, 1},
        AnswerCase{"hugeNumbers", R"({"releases": [{"id": 1e300, "list": [{"id": 1}]}, {"id": -0.0},
            {"id": 4, "list": [{"id": 1, "total_time": 1e300}]}]})", 200, true, 1, 1},
        // A value spelled well that cannot be held (a number that fits no 64-bit integer or double,
        // a text with an unpaired surrogate) never fails the answer: as an id it leaves its object
        // out, elsewhere it counts as missing.
        AnswerCase{"unreadableIdsAmongGoodObjects", R"({"releases": [{"id": 1e400, "list": [{"id": 1}]},
            {"id": 18446744073709551617}, {"id": 4, "list": [{"id": 18446744073709551617}, {"id": "\ud800"},
            {"id": 1, "routines": [{"track_id": 18446744073709551617}, {"track_id": -9223372036854775809},
            {"track_id": -1e400}, {"track_id": 5, "steps": [{"id": 1.8e308}, {"id": 2}]}]}, {"id": -18446744073709551617},
            {"id": 2}]}]})",
            200, true, 1, 2, 1},
        AnswerCase{"unreadableValuesAmongGoodClasses", withClasses(R"([{"id": 1, "name": 18446744073709551617,
            "description": "a\udc00b", "status": "\ud800\ud800", "total_time": 123456789012345678901234567890,
            "no_of_plays": -9223372036854775809, "tracks_count": -0,
            "release_date": 1e400, "updated_at": 18446744073709551617, "pre_chore": -1e400, "sync_to_mobile": -0.0,
            "artwork": 1e400, "routines": [{"track_id": 3, "track_time": 1.8e308, "name": 1e99999999999999999999,
            "steps": 1e400, "blocks": [{"name": "a", "time": 18446744073709551617}]}]}, {"id": 2}])"), 200, true, 1, 2,
            1},
        AnswerCase{"unreadableNumberAtTheKeyPath", R"({"releases": 1e400})", 200, false, 0, 0},
        // Malformed numbers and escapes are no JSON: the answer cannot be read.
        AnswerCase{"malformedNumber", withClasses(R"([{"id": 2, "total_time": 01}])"), 200, false, 0, 0},
        AnswerCase{"malformedExponent", withClasses(R"([{"id": 2, "total_time": 1e+}])"), 200, false, 0, 0},
        AnswerCase{"malformedEscape", withClasses(R"([{"id": 2, "name": "\u12"}])"), 200, false, 0, 0},
        // What is not a positive whole number within 64 bits identifies nothing: rounded, wrapped or
        // read as 1 it would update another object.
        AnswerCase{"programIdNotAnId", R"({"releases": [{"id": true, "list": [{"id": 1}]}, {"id": 4.5}, {"id": "4x"}]})",
            200, true, 0, 0},
        AnswerCase{"classIdTrue", withClasses(R"([{"id": true}, {"id": false}])"), 200, true, 1, 0},
        AnswerCase{"classIdFraction", withClasses(R"([{"id": 1.5}, {"id": "1.5"}, {"id": 1e-3}])"), 200, true, 1, 0},
        AnswerCase{"classIdZeroOrNegative", withClasses(R"([{"id": 0}, {"id": -3}, {"id": "-3"}, {"id": "0"}])"), 200,
            true, 1, 0},
        AnswerCase{"classIdBeyond64Bits", withClasses(R"([{"id": 9223372036854775808}, {"id": "9223372036854775808"},
            {"id": 1e19}, {"id": "99999999999999999999"}, {"id": 18446744073709551617}, {"id": -9223372036854775809},
            {"id": 1e400}])"), 200, true, 1, 0},
        AnswerCase{"classIdText", withClasses(R"([{"id": "abc"}, {"id": "12abc"}, {"id": "0x1F"}, {"id": "+5"},
            {"id": "1 2"}, {"id": "../5"}])"), 200, true, 1, 0},
        AnswerCase{"classIdNumericText", withClasses(R"([{"id": "123"}, {"id": 123}, {"id": " 123 "}])"), 200, true, 1, 1},
        AnswerCase{"classIdLargest", withClasses(R"([{"id": 9223372036854775807}, {"id": 1.0}])"), 200, true, 1, 2},
        AnswerCase{"trackIdNotAnId", withTracks(R"([{"track_id": true}, {"track_id": 1.5}, {"track_id": 0},
            {"track_id": -1}, {"track_id": 9223372036854775808}, {"track_id": "x1"}, {"track_id": "2.0"}])"), 200, true, 1,
            1, 0},
        AnswerCase{"trackIdsAbove32Bits", withTracks(R"([{"track_id": 1}, {"track_id": 4294967297},
            {"track_id": "4294967297"}, {"track_id": 9007199254740993}, {"track_id": 9007199254740992}])"), 200, true, 1,
            1, 4},
        // Nesting is walked without recursion; only objects are mapped.
        AnswerCase{"deepNestingUnderAnUnmappedKey", nested("other", 100000), 200, true, 1, 0},
        AnswerCase{"deepNestingAsTheClasses", nested("list", 100000), 200, true, 1, 0},
        AnswerCase{"invalidUtf8InAMappedText", R"({"releases": [{"id": 4, "name": ")" + QByteArray("\xff\xfe\xc3") + "\"}]}",
            200, false, 0, 0},
        AnswerCase{"invalidUtf8InAnUnmappedKey", R"({"releases": [{"id": 4, "x": ")" + QByteArray("\xc0\x80") + "\"}]}",
            200, false, 0, 0},
        AnswerCase{"trailingGarbage", kGood + " {}", 200, false, 0, 0},
        AnswerCase{"twoDocuments", kGood + kGood, 200, false, 0, 0},
        AnswerCase{"badLiteral", R"({"releases": [{"id": 4, "name": nul}]})", 200, false, 0, 0}),
    ::testing::PrintToStringParamName());

} // namespace

namespace {

// One row of the contents table: the request type, the body, and the rows expected in that type's
// item and photo tables.
struct ContentsCase {
    const char *name;
    // Either "grip" or "movement", which selects the tables checked below.
    const char *type;
    QByteArray body;
    bool success;
    int items;  // Grips or Movements afterwards
    int photos; // GripPhotos or MovementPhotos afterwards
};

// Names each generated test after c.name.
void PrintTo(const ContentsCase &c, std::ostream *out)
{
    *out << c.name;
}

class ObjectMapperContentsAnswerTest : public ObjectMapperTest, public ::testing::WithParamInterface<ContentsCase> {};

// The reference library's answers reach the to-one assets and their photos, which the releases
// table above never does.
TEST_P(ObjectMapperContentsAnswerTest, NoContentsAnswerBreaksTheMapper)
{
    const ContentsCase &c = GetParam();
    // Any type other than "grip" is checked against the movement tables.
    const bool grips = QLatin1String(c.type) == QLatin1String("grip");
    const MappingResult result = mapper->mapContents(c.body, QLatin1String(c.type));
    EXPECT_EQ(result.success, c.success) << qPrintable(result.error);
    EXPECT_EQ(rows(grips ? "Grips" : "Movements"), c.items);
    EXPECT_EQ(rows(grips ? "GripPhotos" : "MovementPhotos"), c.photos);
    // Mapping one type must leave the other type's item table empty.
    EXPECT_EQ(rows(grips ? "Movements" : "Grips"), 0) << "the other type's table stays untouched";
}

// Worked cases: in junkPhotosAndVideos, of five photo entries only the one with id 4 is stored. In
// wrongIdentificationKey, a movement with only movement_id and no "id" is left out, giving 0.
// contentAsOneObject is read as a one-element list. contentAsText and releasesInsteadOfContent
// fail, because "content" is not a list or object, or is absent.
INSTANTIATE_TEST_SUITE_P(
    Table, ObjectMapperContentsAnswerTest,
    ::testing::Values(
        ContentsCase{"assetsAsText", "grip", R"({"content": [{"id": 1, "assets": "x"}]})", true, 1, 0},
        ContentsCase{"junkPhotosAndVideos", "grip", R"({"content": [{"id": 1, "assets": {"id": 2,
            "photos": [null, 3, {"id": null}, {"id": "p"}, {"id": 4, "url": 5}], "videos": "v"}}]})", true, 1, 1},
        ContentsCase{"movementJunk", "movement", R"({"content": [{"id": 1, "assets": {"id": 2, "video": {"u": 1},
            "photos": [{"id": {}}, {"id": 9.5}, {"id": "10", "primary_position": "first"}]}}]})", true, 1, 2},
        ContentsCase{"photosAsOneObject", "movement",
                     R"({"content": [{"id": 1, "assets": {"id": 2, "photos": {"id": "9"}}}]})", true, 1, 1},
        ContentsCase{"contentAsOneObject", "movement", R"({"content": {"id": 1}})", true, 1, 0},
        ContentsCase{"wrongIdentificationKey", "movement", R"({"content": [{"movement_id": 3}]})", true, 0, 0},
        ContentsCase{"contentAsText", "grip", R"({"content": "none"})", false, 0, 0},
        ContentsCase{"releasesInsteadOfContent", "grip", R"({"releases": [{"id": 4}]})", false, 0, 0}),
    ::testing::PrintToStringParamName());

} // namespace
