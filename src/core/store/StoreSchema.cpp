/*
 * Creates and upgrades the store's tables in numbered steps. Each entry of kSteps is one SQL
 * script, and the database's user_version records how many scripts have been applied. migrate()
 * runs the scripts from that count to the end, each in its own transaction together with the new
 * version number, so an interrupted upgrade resumes at the first step that was not committed.
 * currentVersion() is the number of steps, so appending a script raises it; existing entries must
 * stay as they are, because databases already past them never run them again.
 */
#include "core/store/StoreSchema.h"

#include "platform/foundation/Log.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <string>

namespace {

// Objects are shared between parents, so every to-many relationship is a join table; its
// position keeps the order of the answer that linked it. Objects are never deleted: an answer
// that no longer lists a child only removes the link.
const char *const kSteps[] = {
    // 1: the first schema.
    R"SQL(
CREATE TABLE Programs(program_id TEXT PRIMARY KEY NOT NULL, program_name TEXT, program_code TEXT);
CREATE TABLE Artwork(artwork_Id INTEGER PRIMARY KEY NOT NULL, thumb TEXT);
CREATE TABLE Classes(id TEXT PRIMARY KEY NOT NULL, name TEXT, descriptions TEXT, status TEXT,
  downloaded INTEGER, no_of_plays INTEGER, release_date TEXT, pre_chore INTEGER, total_time INTEGER,
  tracks_count INTEGER, sync_to_mobile INTEGER, updated INTEGER,
  artwork INTEGER REFERENCES Artwork(artwork_Id));
CREATE TABLE Excersises(track_id INTEGER PRIMARY KEY NOT NULL, name TEXT, track_title TEXT,
  track_audio_asset_id INTEGER, track_time INTEGER, audio TEXT, track_video_asset_id INTEGER, video TEXT);
CREATE TABLE Steps(step_id INTEGER PRIMARY KEY NOT NULL, position INTEGER, music_time INTEGER,
  song_structure TEXT, music_cue TEXT, exercise TEXT, reps TEXT, count TEXT, block_reference TEXT);
CREATE TABLE Blocks(track_id INTEGER NOT NULL REFERENCES Excersises(track_id), name TEXT NOT NULL,
  time INTEGER, PRIMARY KEY(track_id, name)) WITHOUT ROWID;
CREATE TABLE GripVideos(grip_video_id INTEGER PRIMARY KEY NOT NULL, grip_video_url TEXT);
CREATE TABLE GripPhotos(grip_photo_id INTEGER PRIMARY KEY NOT NULL, grip_photo_url TEXT);
CREATE TABLE GripsAssets(grip_asset_id INTEGER PRIMARY KEY NOT NULL,
  videos_in_grip INTEGER REFERENCES GripVideos(grip_video_id));
CREATE TABLE Grips(id INTEGER PRIMARY KEY NOT NULL, name TEXT, descriptions TEXT,
  assets_in_grip INTEGER REFERENCES GripsAssets(grip_asset_id));
CREATE TABLE MovementPhotos(movement_photo_id TEXT PRIMARY KEY NOT NULL, movement_photo_url TEXT,
  primary_position INTEGER);
CREATE TABLE MovementAssets(movement_asset_id INTEGER PRIMARY KEY NOT NULL, movement_video_url TEXT);
CREATE TABLE Movements(movement_id INTEGER PRIMARY KEY NOT NULL, name TEXT, descriptions TEXT,
  assets_in_movements INTEGER REFERENCES MovementAssets(movement_asset_id));
CREATE TABLE User(id INTEGER PRIMARY KEY NOT NULL, email TEXT, first_name TEXT, last_name TEXT,
  gender TEXT, customer_id INTEGER, dob INTEGER, created_date INTEGER, admin INTEGER,
  program TEXT REFERENCES Programs(program_id));
CREATE TABLE Analytics(action_id TEXT, action_name TEXT, action_details TEXT, event_time TEXT, udid TEXT,
  os TEXT, os_version TEXT, device_model TEXT, total_memory TEXT, free_mem TEXT, longitude INTEGER,
  lattitude INTEGER, total_diskspace INTEGER, remaining_diskspace INTEGER);

CREATE TABLE Programs_classes(program_id TEXT NOT NULL REFERENCES Programs(program_id),
  class_id TEXT NOT NULL REFERENCES Classes(id), position INTEGER NOT NULL,
  PRIMARY KEY(program_id, class_id)) WITHOUT ROWID;
CREATE TABLE Classes_excersises(class_id TEXT NOT NULL REFERENCES Classes(id),
  track_id INTEGER NOT NULL REFERENCES Excersises(track_id), position INTEGER NOT NULL,
  PRIMARY KEY(class_id, track_id)) WITHOUT ROWID;
CREATE TABLE Excersises_steps(track_id INTEGER NOT NULL REFERENCES Excersises(track_id),
  step_id INTEGER NOT NULL REFERENCES Steps(step_id), position INTEGER NOT NULL,
  PRIMARY KEY(track_id, step_id)) WITHOUT ROWID;
CREATE TABLE Excersises_blocks(track_id INTEGER NOT NULL, name TEXT NOT NULL, position INTEGER NOT NULL,
  PRIMARY KEY(track_id, name), FOREIGN KEY(track_id, name) REFERENCES Blocks(track_id, name)) WITHOUT ROWID;
CREATE TABLE GripsAssets_photos(grip_asset_id INTEGER NOT NULL REFERENCES GripsAssets(grip_asset_id),
  grip_photo_id INTEGER NOT NULL REFERENCES GripPhotos(grip_photo_id), position INTEGER NOT NULL,
  PRIMARY KEY(grip_asset_id, grip_photo_id)) WITHOUT ROWID;
CREATE TABLE MovementAssets_photos(movement_asset_id INTEGER NOT NULL REFERENCES MovementAssets(movement_asset_id),
  movement_photo_id TEXT NOT NULL REFERENCES MovementPhotos(movement_photo_id), position INTEGER NOT NULL,
  PRIMARY KEY(movement_asset_id, movement_photo_id)) WITHOUT ROWID;
)SQL",
    // 2: the digest of the last answer of each mapped request that was committed.
    R"SQL(
CREATE TABLE AnswerDigests(request TEXT PRIMARY KEY NOT NULL, digest BLOB NOT NULL, entity TEXT, objects TEXT)
  WITHOUT ROWID;
)SQL",
    // 3: per class of an answer, the digest of its JSON and the rows its mapping wrote.
    R"SQL(
CREATE TABLE PartDigests(entity TEXT NOT NULL, key TEXT NOT NULL, digest BLOB NOT NULL, rows BLOB NOT NULL,
  mapped INTEGER NOT NULL, skipped INTEGER NOT NULL, PRIMARY KEY(entity, key)) WITHOUT ROWID;
)SQL",
};

// Counts the array entries at compile time. With three scripts this is 3, and a database at
// user_version 3 needs no migration.
constexpr int kStepCount = int(sizeof kSteps / sizeof kSteps[0]);

} // namespace

// The version a fully migrated store reports in user_version.
int StoreSchema::currentVersion()
{
    return kStepCount;
}

void StoreSchema::migrate(SQLite::Database &db)
{
    // A new file reports 0, so it runs every step from the first; a store at 2 runs only the
    // third.
    const int found = db.execAndGet("PRAGMA user_version").getInt();
    if (found > kStepCount) {
        // Written by a newer build: its tables are a superset we can still read and write.
        QV_LOG("Store schema %d is newer than this build's %d; opening it as it is", found, kStepCount);
        // Returns without touching the tables or the stored version.
        return;
    }
    // Steps are applied one at a time, in order. kSteps is indexed from zero, so step N's script
    // runs while user_version is N-1, and version 0 runs the first schema.
    for (int version = found; version < kStepCount; ++version) {
        // One transaction per step. If a script fails, SQLite::Transaction's destructor rolls back
        // both its tables and the version bump, and the exception leaves migrate() with the
        // earlier steps kept.
        SQLite::Transaction transaction(db);
        // exec runs every statement in the script, so a step may hold many CREATE TABLE
        // statements; the first step makes all the entity and join tables.
        db.exec(kSteps[version]);
        // A pragma takes no bound parameters; the number is our own constant.
        db.exec("PRAGMA user_version = " + std::to_string(version + 1));
        // Committing here makes the step and its version number durable together, so a later open
        // never reruns a step whose tables already exist, which would fail.
        transaction.commit();
        // Logged once per applied step, so a new file logs 1, 2 and 3 in turn.
        QV_LOG("Store schema migrated to %d", version + 1);
    }
}
