/*
 * Describes the GripVideos row for the store's generic reads and upserts; grip_video_id, the first
 * of its two fields, is the only identifying column.
 */
#pragma once

#include "core/store/EntityField.h"

// The video of a grip (kept, not shown).
struct GripVideos {
    static constexpr const char *entityName = "GripVideos";
    static constexpr int keyColumns = 1;

    std::optional<qint64> grip_video_id;
    QString               grip_video_url;

    static const QList<EntityField<GripVideos>> &fields()
    {
        static const QList<EntityField<GripVideos>> list{
            {"grip_video_id", &GripVideos::grip_video_id},
            {"grip_video_url", &GripVideos::grip_video_url},
        };
        return list;
    }
};
