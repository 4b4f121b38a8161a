/*
 * Row type of the Analytics entity. fields() pairs each column name with the member that holds it,
 * and keyColumns 0 marks that no field identifies a row. The text columns are QStrings, while
 * location and disk figures are optional integers that can hold no value at all.
 */
#pragma once

#include "core/store/EntityField.h"

// An analytics record of the schema; nothing reads or writes it yet. It has no identification.
struct Analytics {
    static constexpr const char *entityName = "Analytics";
    static constexpr int keyColumns = 0;

    QString               action_id;
    QString               action_name;
    QString               action_details;
    QString               event_time;
    QString               udid;
    QString               os;
    QString               os_version;
    QString               device_model;
    QString               total_memory;
    QString               free_mem;
    // These std::optional members tell "no value" apart from 0, which the QString members cannot
    // do the same way.
    std::optional<qint64> longitude;
    // The member name and its column name in fields() share this spelling; both must change
    // together.
    std::optional<qint64> lattitude;
    std::optional<qint64> total_diskspace;
    std::optional<qint64> remaining_diskspace;

    static const QList<EntityField<Analytics>> &fields()
    {
        // A function-local static is built once, on first call, and its initialisation is
        // thread-safe. Every call returns the same list.
        static const QList<EntityField<Analytics>> list{
            {"action_id", &Analytics::action_id},
            {"action_name", &Analytics::action_name},
            {"action_details", &Analytics::action_details},
            {"event_time", &Analytics::event_time},
            {"udid", &Analytics::udid},
            {"os", &Analytics::os},
            {"os_version", &Analytics::os_version},
            {"device_model", &Analytics::device_model},
            {"total_memory", &Analytics::total_memory},
            {"free_mem", &Analytics::free_mem},
            {"longitude", &Analytics::longitude},
            {"lattitude", &Analytics::lattitude},
            {"total_diskspace", &Analytics::total_diskspace},
            {"remaining_diskspace", &Analytics::remaining_diskspace},
        };
        return list;
    }
};
