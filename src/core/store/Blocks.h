#pragma once

#include "core/store/EntityField.h"

// A named timed block of one track. A block is identified by its name within its track
// (track_id, name), so two tracks never share one block's time.
struct Blocks {
    static constexpr const char *entityName = "Blocks";
    static constexpr int keyColumns = 2;

    std::optional<qint64> track_id;
    QString               name;
    std::optional<qint64> time;

    static const QList<EntityField<Blocks>> &fields()
    {
        static const QList<EntityField<Blocks>> list{
            {"track_id", &Blocks::track_id},
            {"name", &Blocks::name},
            {"time", &Blocks::time},
        };
        return list;
    }
};
