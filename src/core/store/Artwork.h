#pragma once

#include "core/store/EntityField.h"

// A class's artwork; artwork_Id also names the cached thumbnail file.
struct Artwork {
    static constexpr const char *entityName = "Artwork";
    static constexpr int keyColumns = 1;

    std::optional<qint64> artwork_Id;
    QString               thumb;

    static const QList<EntityField<Artwork>> &fields()
    {
        static const QList<EntityField<Artwork>> list{
            {"artwork_Id", &Artwork::artwork_Id},
            {"thumb", &Artwork::thumb},
        };
        return list;
    }
};
