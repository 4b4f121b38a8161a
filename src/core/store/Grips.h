#pragma once

#include "core/store/EntityField.h"

// A grip of the reference library; `assets_in_grip` holds the key of its GripsAssets.
struct Grips {
    static constexpr const char *entityName = "Grips";
    static constexpr int keyColumns = 1;

    std::optional<qint64> id;
    QString               name;
    QString               descriptions;
    std::optional<qint64> assets_in_grip;

    static const QList<EntityField<Grips>> &fields()
    {
        static const QList<EntityField<Grips>> list{
            {"id", &Grips::id},
            {"name", &Grips::name},
            {"descriptions", &Grips::descriptions},
            {"assets_in_grip", &Grips::assets_in_grip},
        };
        return list;
    }
};
