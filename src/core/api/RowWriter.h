#pragma once

#include "core/api/ColumnValue.h"
#include "core/api/EntityMapping.h"
#include "core/api/PartDigests.h"
#include "core/store/CoreDataManager.h"

#include <QHash>
#include <QVarLengthArray>
#include <functional>
#include <string>
#include <unordered_set>

// Writes one mapped answer's rows and links in one transaction on the store's writing
// connection, and keeps the digests of what was mapped (AnswerDigests, PartDigests).
//
// It is the one writer that keeps those digests: CoreDataManager::write, save and update forget
// them, so that once anything else has written the store, the same answer is mapped again. A
// RowWriter writes nothing but rows and links of the mapping table (EntityMapping::all()).
//
// Statements are prepared once per entity and set of present columns (or relationship and number
// of links) and kept by the store's writer for the life of the store. A row that already holds
// what it is given and links that already are as given are not written again.
class RowWriter {
public:
    using Children = QVarLengthArray<ColumnValue, 32>;

    // Runs `work` in one transaction on `store`'s writing connection, after any other write:
    // commits when it answers true, rolls back when it answers false or throws (the error in
    // `error`). `mayPass`: whether unchanged parts may be passed over (see PartDigests).
    static bool transaction(CoreDataManager &store, bool mayPass, const std::function<bool(RowWriter &)> &work,
                            QString *error);

    // The parts of this mapping: which are passed over, and which rows each one wrote.
    PartDigests &parts() { return parts_; }

    // Inserts the row of the `entity`th mapping identified by `key` (within `scope`, the parent's
    // key, where the mapping has a scope column), or updates it when one of the written values
    // differs from what is stored. `cells` holds a value per attribute, then per relationship
    // (the to-one's column); bit i of `present` says that cell i is written, the others keep what
    // is stored. The row is noted with the current part.
    void upsert(int entity, const ColumnValue &key, const ColumnValue *scope, const ColumnValue *cells, quint64 present);
    // Sets the `relationship`th (to-many) relationship of the parent `key` to exactly `children`,
    // in their order; a child listed twice keeps its first place. Unlinked children stay stored.
    void relink(int entity, int relationship, const ColumnValue &key, const Children &children);

    // Rows inserted, updated or deleted in this transaction so far.
    qint64 changedRows() const;
    // Brings the digests up to date at the end of a consistent mapping: the parts' digests, and
    // the answer's `digest` for `request` (none when empty) with the `entity` and the top-level
    // `objects` (a JSON list) the mapping answered.
    void keepDigests(const QString &request, const QByteArray &digest, const QString &entity,
                     const QByteArray &objects);

private:
    RowWriter(CoreDataManager::Writer &writer, bool mayPass);
    bool mayHaveLinks(int entity, int relationship, const ColumnValue &key);

    CoreDataManager::Writer &writer_;
    const QList<EntityMapping> &mappings_;
    PartDigests parts_;
    const qint64 changesBefore_;
    QHash<quint64, bool> joinStartedEmpty_;          // per relationship
    std::unordered_set<std::string> linkedParents_; // relationship and parent, linked in this run
};
