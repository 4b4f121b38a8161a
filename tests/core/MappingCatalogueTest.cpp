// The sample catalogue's releases, grips and movements answers land in the store as they always
// did: one row per object and one link per listing, in every table, and chosen rows of each table
// hold every value with its type.
#include "core/api/ObjectMapper.h"
#include "core/store/CoreDataManager.h"

#include "Catalogue.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

class MappingCatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        catalogue = new sample::Catalogue(sample::Catalogue::make(false, 0));
        auto store = std::make_shared<CoreDataManager>(path());
        const ObjectMapper mapper(store);
        const QString media = QStringLiteral("http://127.0.0.1:8765/");
        mapped = mapper.mapReleases(catalogue->releasesJson(media)).success
            && mapper.mapContents(catalogue->contentsJson(true, media), QStringLiteral("grip")).success
            && mapper.mapContents(catalogue->contentsJson(false, media), QStringLiteral("movement")).success;
    }

    static void TearDownTestSuite()
    {
        delete catalogue;
        delete dir;
    }

    void SetUp() override { ASSERT_TRUE(mapped); }

    static QString path() { return dir->filePath(QStringLiteral("Quorvane.sqlite")); }

    static qsizetype count(const char *table)
    {
        SQLite::Database db(path().toStdString());
        return db.execAndGet(std::string("SELECT count(*) FROM \"") + table + '"').getInt64();
    }

    // The rows of `table` that match `where`, each as its values with their types (as SQLite's
    // quote() gives them: 'text', numbers bare, NULL) joined by "|", rows joined by "; ". Rows are
    // in key order; links in their parent's order.
    static std::string rows(const char *table, const char *where)
    {
        SQLite::Database db(path().toStdString());
        const bool links = std::string(table).find('_') != std::string::npos;
        SQLite::Statement select(db, std::string("SELECT * FROM \"") + table + "\" WHERE " + where
                                     + (links ? " ORDER BY 1, position" : " ORDER BY 1, 2"));
        std::string out;
        while (select.executeStep()) {
            out += out.empty() ? "" : "; ";
            for (int i = 0; i < select.getColumnCount(); ++i) {
                const SQLite::Column column = select.getColumn(i);
                std::string value = column.isNull() ? "NULL" : column.getString();
                if (column.isText())
                    value = "'" + value + "'";
                out += (i ? "|" : "") + value;
            }
        }
        return out;
    }

    static inline QTemporaryDir *dir = nullptr;
    static inline sample::Catalogue *catalogue = nullptr;
    static inline bool mapped = false;
};

TEST_F(MappingCatalogueTest, EveryObjectIsOneRowAndEveryListingOneLink)
{
    const sample::Catalogue &c = *catalogue;
    qsizetype listings = 0, steps = 0, blocks = 0, gripPhotos = 0, movementPhotos = 0;
    for (const sample::Programme &p : c.programmes)
        for (const sample::WorkoutClass &k : p.classes)
            listings += k.trackIds.size();
    for (const sample::Track &t : c.tracks)
        steps += t.steps.size(), blocks += t.blocks.size();
    for (const sample::ReferenceItem &g : c.grips)
        gripPhotos += g.photos.size();
    for (const sample::ReferenceItem &m : c.movements)
        movementPhotos += m.photos.size();
    ASSERT_EQ(listings, c.tracks.size() + 1) << "one track is listed by two classes";

    const struct {
        const char *table;
        qsizetype rows;
    } expected[] = {
        {"Programs", c.programmes.size()},    {"Classes", c.classCount()},
        {"Artwork", c.classCount()},          {"Excersises", c.tracks.size()},
        {"Steps", steps},                     {"Blocks", blocks},
        {"Programs_classes", c.classCount()}, {"Classes_excersises", listings},
        {"Excersises_steps", steps},          {"Excersises_blocks", blocks},
        {"Grips", c.grips.size()},            {"GripsAssets", c.grips.size()},
        {"GripVideos", c.grips.size()},       {"GripPhotos", gripPhotos},
        {"GripsAssets_photos", gripPhotos},   {"Movements", c.movements.size()},
        {"MovementAssets", c.movements.size()}, {"MovementPhotos", movementPhotos},
        {"MovementAssets_photos", movementPhotos},
    };
    for (const auto &table : expected)
        EXPECT_EQ(count(table.table), table.rows) << table.table;
}

// UTC milliseconds, as dates are stored.
std::string msecs(int year, int month, int day, int hour, int minute)
{
    return std::to_string(QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch());
}

// Every column of a programme, the class that lists another class's track and that track with its
// steps and blocks, a grip and two movements with their assets, videos and photos: texts, numbers,
// numeric texts, an empty text, dates, to-one links and links in answer order.
TEST_F(MappingCatalogueTest, ChosenRowsHoldEveryValueWithItsType)
{
    const std::string media = "'http://127.0.0.1:8765/media/";
    const struct {
        const char *table;
        const char *where;
        std::string expected;
    } cases[] = {
        {"Programs", "1", "'4'|'Resistance'|'RES'; '5'|'Core'|'CORE'; '6'|'Cardio'|'CARDIO'"},
        // id, name, descriptions, status, downloaded, no_of_plays, release_date, pre_chore,
        // total_time, tracks_count, sync_to_mobile, updated, artwork
        {"Classes", "id = '4003'",
         "'4003'|'Resistance 23'|'Release 23 of Resistance with 8 tracks.'|'published'|0|30|'2026-02-12'|1|44|8|1|"
             + msecs(2026, 2, 26, 17, 30) + "|4003"},
        {"Artwork", "artwork_Id = 4003", "4003|" + media + "artwork/4003.png'"},
        {"Programs_classes", "program_id = '4'", "'4'|'4001'|0; '4'|'4002'|1; '4'|'4003'|2; '4'|'4004'|3"},
        {"Classes_excersises", "class_id = '4003'",
         "'4003'|400301|0; '4003'|400302|1; '4003'|400303|2; '4003'|400204|3; '4003'|400305|4; '4003'|400306|5; "
         "'4003'|400307|6; '4003'|400308|7"},
        // track_id, name, track_title, track_audio_asset_id, track_time, audio, track_video_asset_id, video
        {"Excersises", "track_id = 400204",
         "400204|'Back'|'Song 204 - Sample Artists'|700204|4|" + media + "audio/400204.wav'|800204|" + media
             + "video/400204.avi'"},
        // step_id, position, music_time, song_structure, music_cue, exercise, reps, count, block_reference
        {"Steps", "step_id IN (40020401, 40020406)",
         "40020401|1|0|'Intro'|'Hold'|'Bent-over Row'|'7'|'2/2'|''; "
         "40020406|6|5|'Outro'|'Double time'|'Squat'|'9'|'2/2'|'Block_end'"},
        {"Excersises_steps", "track_id = 400204",
         "400204|40020401|0; 400204|40020402|1; 400204|40020403|2; 400204|40020404|3; 400204|40020405|4; "
         "400204|40020406|5"},
        {"Blocks", "track_id = 400204", "400204|'Block 1'|0; 400204|'Block 2'|7"},
        {"Excersises_blocks", "track_id = 400204", "400204|'Block 1'|0; 400204|'Block 2'|1"},
        {"Grips", "id = 8", "8|'Hook Grip'|'The thumb lies against the bar under the first two fingers.'|108"},
        {"GripsAssets", "grip_asset_id = 108", "108|308"},
        {"GripVideos", "grip_video_id = 308", "308|" + media + "video/grip-8.avi'"},
        {"GripPhotos", "grip_photo_id = 1082", "1082|" + media + "grips/1082.jpg?grip-1082'"},
        {"GripsAssets_photos", "grip_asset_id = 108", "108|1080|0; 108|1081|1; 108|1082|2"},
        {"Movements", "movement_id IN (1, 7)",
         "1|'Squat'|'Feet hip width apart and the hips sit back and down until level with the knees.'|201; "
         "7|'Standing Calf Raise'|'Rise onto the balls of the feet and lower the heels slowly; no photo yet.'|207"},
        {"MovementAssets", "movement_asset_id IN (201, 207)",
         "201|" + media + "video/movement-1.avi'; 207|" + media + "video/movement-7.avi'"},
        // Photo ids are texts: "9" comes after "10" in key order, before it in the answer's.
        {"MovementPhotos", "movement_photo_id IN ('9', '10')",
         "'10'|" + media + "movements/10.jpg?movement-10'|0; '9'|" + media + "movements/9.jpg?movement-9'|1"},
        {"MovementAssets_photos", "movement_asset_id IN (201, 207)", "201|'9'|0; 201|'10'|1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(c.table, c.where), c.expected) << c.table;
}

} // namespace
