#pragma once

namespace SQLite { class Database; }

// The tables of the store and the steps that bring an older file up to date. The file's
// PRAGMA user_version holds the number of steps applied.
class StoreSchema {
public:
    static int currentVersion();
    // Applies the missing steps, each in its own transaction. Throws SQLite::Exception on failure.
    static void migrate(SQLite::Database &db);
};
