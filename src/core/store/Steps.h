/*
 * Describes the Steps row for the store's generic SQL, keyed by step_id. A track's steps are
 * linked through the Excersises_steps join table, which keeps its own position column.
 */
#pragma once

#include "core/store/EntityField.h"

// One step of a track's routine; "Block_end" in block_reference marks the last step of a block.
struct Steps {
    static constexpr const char *entityName = "Steps";
    static constexpr int keyColumns = 1;

    std::optional<qint64> step_id;
    // This column belongs to the step row itself and is separate from the position column of the
    // Excersises_steps join table.
    std::optional<qint64> position;
    std::optional<qint64> music_time;
    QString               song_structure;
    QString               music_cue;
    QString               exercise;
    QString               reps;
    QString               count;
    QString               block_reference;

    static const QList<EntityField<Steps>> &fields()
    {
        static const QList<EntityField<Steps>> list{
            {"step_id", &Steps::step_id},
            {"position", &Steps::position},
            {"music_time", &Steps::music_time},
            {"song_structure", &Steps::song_structure},
            {"music_cue", &Steps::music_cue},
            {"exercise", &Steps::exercise},
            {"reps", &Steps::reps},
            {"count", &Steps::count},
            {"block_reference", &Steps::block_reference},
        };
        return list;
    }
};
