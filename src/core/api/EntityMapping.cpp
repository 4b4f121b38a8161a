/*
 * Builds, once, the table of mapped entities that the mapping walk looks up by index. Each entry
 * names the entity, the JSON key and column of its identification, its typed attributes and its
 * relationships. Relationships point at other entries by their position in the Index enum, so the
 * enum's order and the list built here must agree. indexOf finds an entry by entity name.
 */
#include "core/api/EntityMapping.h"

namespace {

// Positions in the list build returns and the targets relationships refer to; the last one sizes
// the list, so an entry added here needs its slot filled in build.
enum Index {
    kPrograms, kClasses, kExcersises, kArtwork, kSteps, kBlocks, kGrips, kGripsAssets, kGripPhotos,
    kGripVideos, kMovements, kMovementAssets, kMovementPhotos,
};

using T = EntityMapping::Type;
using A = EntityMapping::Attribute;

// A to-one link: the parent row's column named here receives the child's identification value, and
// no join table is used.
EntityMapping::Relationship toOne(const char *key, int target, const char *column)
{
    return {QLatin1String(key), target, false, column};
}

// A to-many link: children are linked through joinTable, whose parentColumn holds the parent's key
// and childColumn the child's; the to-one column stays null.
EntityMapping::Relationship toMany(const char *key, int target, const char *joinTable, const char *parentColumn,
                                   const char *childColumn)
{
    return {QLatin1String(key), target, true, nullptr, joinTable, parentColumn, childColumn};
}

// Same JSON key as column.
A same(const char *name, T type)
{
    return {QLatin1String(name), name, type};
}

// For a JSON key stored under another column name, such as "updated_at" kept in "updated".
A from(const char *key, const char *column, T type)
{
    return {QLatin1String(key), column, type};
}

QList<EntityMapping> build()
{
    // Sized from the last Index value, so each index is a valid position before the entries are
    // assigned.
    QList<EntityMapping> list(kMovementPhotos + 1);
    // Programs are keyed by their "id" stored as decimal text, and the classes under "list" are
    // linked through Programs_classes.
    list[kPrograms] = {"Programs", from("id", "program_id", T::IdText),
                       {from("name", "program_name", T::Text), from("code", "program_code", T::Text)},
                       {toMany("list", kClasses, "Programs_classes", "program_id", "class_id")}};
    // With resetsMissing, a key absent from a class's JSON clears its column or links instead of
    // keeping them; with keepsDigests, a class whose JSON is unchanged is passed over as a whole.
    list[kClasses] = {"Classes", from("id", "id", T::IdText),
                      {from("name", "name", T::Text), from("description", "descriptions", T::Text),
                       same("status", T::Text), same("downloaded", T::Number), same("no_of_plays", T::Number),
                       same("release_date", T::Text), same("pre_chore", T::Number), same("total_time", T::Number),
                       same("tracks_count", T::Number), same("sync_to_mobile", T::Number),
                       from("updated_at", "updated", T::Date)},
                      {toMany("routines", kExcersises, "Classes_excersises", "class_id", "track_id"),
                       toOne("artwork", kArtwork, "artwork")},
                      /*resetsMissing=*/true, /*scopeColumn=*/nullptr, /*keepsDigests=*/true};
    // Blocks are linked by their "name" as child column, since within a track a block is
    // identified by its name.
    list[kExcersises] = {"Excersises", same("track_id", T::Id),
                         {same("name", T::Text), same("track_title", T::Text), same("track_audio_asset_id", T::Number),
                          same("track_time", T::Number), same("audio", T::Text), same("track_video_asset_id", T::Number),
                          same("video", T::Text)},
                         {toMany("steps", kSteps, "Excersises_steps", "track_id", "step_id"),
                          toMany("blocks", kBlocks, "Excersises_blocks", "track_id", "name")}};
    list[kArtwork] = {"Artwork", from("id", "artwork_Id", T::Id), {same("thumb", T::Text)}, {}};
    list[kSteps] = {"Steps", from("id", "step_id", T::Id),
                    {same("position", T::Number), same("music_time", T::Number), same("song_structure", T::Text),
                     same("music_cue", T::Text), same("exercise", T::Text), same("reps", T::Text),
                     same("count", T::Text), same("block_reference", T::Text)},
                    {}};
    // A block's name identifies it only within its track: two tracks keep their own times.
    list[kBlocks] = {"Blocks", same("name", T::Text), {same("time", T::Number)}, {}, false, "track_id"};
    // A grip's one assets object is linked by storing its key in assets_in_grip; that object in
    // turn links its photos by join table and its one video by column.
    list[kGrips] = {"Grips", same("id", T::Id),
                    {same("name", T::Text), from("description", "descriptions", T::Text)},
                    {toOne("assets", kGripsAssets, "assets_in_grip")}};
    list[kGripsAssets] = {"GripsAssets", from("id", "grip_asset_id", T::Id), {},
                          {toMany("photos", kGripPhotos, "GripsAssets_photos", "grip_asset_id", "grip_photo_id"),
                           toOne("videos", kGripVideos, "videos_in_grip")}};
    list[kGripPhotos] = {"GripPhotos", from("id", "grip_photo_id", T::Id), {from("url", "grip_photo_url", T::Text)}, {}};
    list[kGripVideos] = {"GripVideos", from("id", "grip_video_id", T::Id), {from("url", "grip_video_url", T::Text)}, {}};
    list[kMovements] = {"Movements", from("id", "movement_id", T::Id),
                        {same("name", T::Text), from("description", "descriptions", T::Text)},
                        {toOne("assets", kMovementAssets, "assets_in_movements")}};
    list[kMovementAssets] = {"MovementAssets", from("id", "movement_asset_id", T::Id),
                             {from("video", "movement_video_url", T::Text)},
                             {toMany("photos", kMovementPhotos, "MovementAssets_photos", "movement_asset_id",
                                     "movement_photo_id")}};
    // Identified as Text, so any non-empty text is a key and a number becomes its decimal text.
    list[kMovementPhotos] = {"MovementPhotos", from("id", "movement_photo_id", T::Text),
                             {same("primary_position", T::Number), from("url", "movement_photo_url", T::Text)}, {}};
    return list;
}

} // namespace

const QList<EntityMapping> &EntityMapping::all()
{
    // Built on the first call; a function-local static is initialised once even when first reached
    // from several threads, and mapping runs on a background thread.
    static const QList<EntityMapping> mappings = build();
    return mappings;
}

// Scans by exact name; -1 for an unknown name, which mapRules takes as a rule to pass over.
int EntityMapping::indexOf(const QString &entity)
{
    const auto &mappings = all();
    for (int i = 0; i < mappings.size(); ++i)
        if (entity == QLatin1String(mappings[i].entity))
            return i;
    return -1;
}
