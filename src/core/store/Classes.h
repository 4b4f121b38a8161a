/*
 * Row type of the Classes entity. fields() pairs each column name with its member. id is listed
 * first, in line with keyColumns 1. Counts and flags are optional integers, so an unset value
 * differs from 0.
 */
#pragma once

#include "core/store/EntityField.h"

// One workout class (a release). Its tracks: CoreDataManager::excersises_in_class();
// `artwork` holds the key of its Artwork (no value: none).
struct Classes {
    static constexpr const char *entityName = "Classes";
    static constexpr int keyColumns = 1;

    QString               id;
    QString               name;
    QString               descriptions;
    QString               status;
    // downloaded, sync_to_mobile and the counts are integers; no value means the column held none.
    std::optional<qint64> downloaded;
    std::optional<qint64> no_of_plays;
    QString               release_date;
    std::optional<qint64> pre_chore;
    std::optional<qint64> total_time;
    std::optional<qint64> tracks_count;
    std::optional<qint64> sync_to_mobile;
    // CoreDataManager::bindValue binds a QDateTime as milliseconds since the epoch.
    QDateTime             updated;
    std::optional<qint64> artwork;

    static const QList<EntityField<Classes>> &fields()
    {
        // The order of this list sets the column order; id stays first.
        static const QList<EntityField<Classes>> list{
            {"id", &Classes::id},
            {"name", &Classes::name},
            {"descriptions", &Classes::descriptions},
            {"status", &Classes::status},
            {"downloaded", &Classes::downloaded},
            {"no_of_plays", &Classes::no_of_plays},
            {"release_date", &Classes::release_date},
            {"pre_chore", &Classes::pre_chore},
            {"total_time", &Classes::total_time},
            {"tracks_count", &Classes::tracks_count},
            {"sync_to_mobile", &Classes::sync_to_mobile},
            {"updated", &Classes::updated},
            {"artwork", &Classes::artwork},
        };
        return list;
    }
};
