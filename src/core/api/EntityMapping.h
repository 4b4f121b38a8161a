#pragma once

#include <QList>
#include <QString>

// How the JSON objects of the server's answers become rows: for each mapped entity its
// identification, its attributes and its relationships, with the tables that store them.
struct EntityMapping {
    // Id: a positive whole number within 64 bits, given as a number or as decimal digits; IdText:
    // the same, stored as its decimal text (programmes and classes are keyed by text).
    enum class Type { Text, Number, Date, Id, IdText };

    struct Attribute {
        QString jsonKey;
        const char *column;
        Type type;
    };

    struct Relationship {
        QString jsonKey;
        int target; // index into all()
        bool toMany;
        // To-one: the parent's column that holds the child's key. To-many: the join table, its
        // parent and child columns (the join also keeps a position).
        const char *column;
        const char *joinTable = nullptr;
        const char *parentColumn = nullptr;
        const char *childColumn = nullptr;
    };

    const char *entity;
    Attribute identification;
    QList<Attribute> attributes;
    QList<Relationship> relationships;
    // Attributes and relationships missing from the object go back to their defaults (no value,
    // no links) instead of keeping what was stored.
    bool resetsMissing = false;
    // Set when objects are identified within their parent: the column that holds the parent's key.
    const char *scopeColumn = nullptr;
    // Each object is a part whose digest is kept, so that an answer that lists it unchanged
    // passes over it (see PartDigests); for large objects identified on their own.
    bool keepsDigests = false;

    static const QList<EntityMapping> &all();
    // Index into all() of the mapping of `entity`, or -1.
    static int indexOf(const QString &entity);
};
