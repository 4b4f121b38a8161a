/*
 * Describes one user row as a plain struct, plus a table pairing each column name with the member
 * it maps to, in declaration order; fields() builds that table once and hands the same list to
 * every caller.
 */
#pragma once

#include "core/store/EntityField.h"

// A member record of the schema; nothing reads or writes it yet. `program` holds a program_id.
struct User {
    static constexpr const char *entityName = "User";
    static constexpr int keyColumns = 1;

    std::optional<qint64> id;
    QString               email;
    QString               first_name;
    QString               last_name;
    QString               gender;
    QDateTime             customer_id;
    QDateTime             dob;
    QDateTime             created_date;
    std::optional<qint64> admin;
    QString               program;

    static const QList<EntityField<User>> &fields()
    {
        // A function-local static, built on the first call (C++ makes that initialisation
        // thread-safe) and shared by every later call.
        static const QList<EntityField<User>> list{
            {"id", &User::id},
            {"email", &User::email},
            {"first_name", &User::first_name},
            {"last_name", &User::last_name},
            {"gender", &User::gender},
            {"customer_id", &User::customer_id},
            {"dob", &User::dob},
            {"created_date", &User::created_date},
            {"admin", &User::admin},
            {"program", &User::program},
        };
        return list;
    }
};
