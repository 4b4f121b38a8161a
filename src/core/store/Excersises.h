/*
 * Maps one row of the Excersises table to a struct. The store's generic code walks fields() in
 * order to build its SELECT and upsert, bind values and read columns back, so the list order
 * decides which entries are the key.
 */
#pragma once

#include "core/store/EntityField.h"

// One track of a class. Its steps and blocks: CoreDataManager::steps_in_excersises(),
// blocks_in_excersises().
struct Excersises {
    static constexpr const char *entityName = "Excersises";
    // Only track_id identifies a track: save() upserts on it, and update() finds the row by it.
    static constexpr int keyColumns = 1;

    std::optional<qint64> track_id;
    QString               name;
    QString               track_title;
    std::optional<qint64> track_audio_asset_id;
    std::optional<qint64> track_time;
    QString               audio;
    std::optional<qint64> track_video_asset_id;
    QString               video;

    static const QList<EntityField<Excersises>> &fields()
    {
        static const QList<EntityField<Excersises>> list{
            {"track_id", &Excersises::track_id},
            {"name", &Excersises::name},
            {"track_title", &Excersises::track_title},
            {"track_audio_asset_id", &Excersises::track_audio_asset_id},
            {"track_time", &Excersises::track_time},
            {"audio", &Excersises::audio},
            {"track_video_asset_id", &Excersises::track_video_asset_id},
            {"video", &Excersises::video},
        };
        return list;
    }
};
