/*
 * Describes the Programs row for the store's generic SQL, keyed by the text program_id.
 */
#pragma once

#include "core/store/EntityField.h"

// A programme (Resistance 4, Cardio 6, Core 5). Its classes: CoreDataManager::classes().
struct Programs {
    static constexpr const char *entityName = "Programs";
    static constexpr int keyColumns = 1;

    // A null QString binds as NULL, which the NOT NULL key column refuses, so saving a program
    // without an id fails.
    QString program_id;
    QString program_name;
    QString program_code;

    static const QList<EntityField<Programs>> &fields()
    {
        static const QList<EntityField<Programs>> list{
            {"program_id", &Programs::program_id},
            {"program_name", &Programs::program_name},
            {"program_code", &Programs::program_code},
        };
        return list;
    }
};
