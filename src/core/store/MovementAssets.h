/*
 * Describes the MovementAssets row. The store builds its SELECT and upsert from fields(), with
 * movement_asset_id as the one conflict column, and links its photos through the
 * MovementAssets_photos join table.
 */
#pragma once

#include "core/store/EntityField.h"

// The media of one movement. Photos: CoreDataManager::photos_in_movements().
struct MovementAssets {
    static constexpr const char *entityName = "MovementAssets";
    static constexpr int keyColumns = 1;

    std::optional<qint64> movement_asset_id;
    QString               movement_video_url;

    static const QList<EntityField<MovementAssets>> &fields()
    {
        static const QList<EntityField<MovementAssets>> list{
            {"movement_asset_id", &MovementAssets::movement_asset_id},
            {"movement_video_url", &MovementAssets::movement_video_url},
        };
        return list;
    }
};
