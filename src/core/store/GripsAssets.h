#pragma once

#include "core/store/EntityField.h"

// The media of one grip. Photos: CoreDataManager::photos_in_grip(); `videos_in_grip` holds the key
// of its GripVideos.
struct GripsAssets {
    static constexpr const char *entityName = "GripsAssets";
    static constexpr int keyColumns = 1;

    std::optional<qint64> grip_asset_id;
    std::optional<qint64> videos_in_grip;

    static const QList<EntityField<GripsAssets>> &fields()
    {
        static const QList<EntityField<GripsAssets>> list{
            {"grip_asset_id", &GripsAssets::grip_asset_id},
            {"videos_in_grip", &GripsAssets::videos_in_grip},
        };
        return list;
    }
};
