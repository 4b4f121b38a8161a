#pragma once

#include "core/store/EntityField.h"

// One photo of a movement; its id is text, so photos order as text ("10" before "9").
struct MovementPhotos {
    static constexpr const char *entityName = "MovementPhotos";
    static constexpr int keyColumns = 1;

    QString               movement_photo_id;
    QString               movement_photo_url;
    std::optional<qint64> primary_position;

    static const QList<EntityField<MovementPhotos>> &fields()
    {
        static const QList<EntityField<MovementPhotos>> list{
            {"movement_photo_id", &MovementPhotos::movement_photo_id},
            {"movement_photo_url", &MovementPhotos::movement_photo_url},
            {"primary_position", &MovementPhotos::primary_position},
        };
        return list;
    }
};
