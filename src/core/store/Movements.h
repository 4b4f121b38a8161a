/*
 * Describes the Movements row; fields() gives the order in which readRow reads the columns back.
 */
#pragma once

#include "core/store/EntityField.h"

// A movement of the reference library; `assets_in_movements` holds the key of its MovementAssets.
struct Movements {
    static constexpr const char *entityName = "Movements";
    static constexpr int keyColumns = 1;

    std::optional<qint64> movement_id;
    QString               name;
    QString               descriptions;
    // Null when the movement has no assets: bindField writes an empty optional as SQL NULL, and
    // readRow turns NULL back into an empty optional.
    std::optional<qint64> assets_in_movements;

    static const QList<EntityField<Movements>> &fields()
    {
        static const QList<EntityField<Movements>> list{
            {"movement_id", &Movements::movement_id},
            {"name", &Movements::name},
            {"descriptions", &Movements::descriptions},
            {"assets_in_movements", &Movements::assets_in_movements},
        };
        return list;
    }
};
