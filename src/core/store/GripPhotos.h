/*
 * Describes the GripPhotos row as a struct and a column list, which the store reads and writes
 * through fields(), keyed by grip_photo_id alone.
 */
#pragma once

#include "core/store/EntityField.h"

// One photo of a grip.
struct GripPhotos {
    static constexpr const char *entityName = "GripPhotos";
    static constexpr int keyColumns = 1;

    std::optional<qint64> grip_photo_id;
    QString               grip_photo_url;

    static const QList<EntityField<GripPhotos>> &fields()
    {
        static const QList<EntityField<GripPhotos>> list{
            {"grip_photo_id", &GripPhotos::grip_photo_id},
            {"grip_photo_url", &GripPhotos::grip_photo_url},
        };
        return list;
    }
};
