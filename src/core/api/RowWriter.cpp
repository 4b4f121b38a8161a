/*
 * Writes a mapped answer's rows and links on the store's writing connection inside one
 * transaction. It builds each SQL statement once per entity and set of columns, then hands it to
 * the writer, which keeps it. upsert binds the scope, the key and the present cells into an INSERT
 * ... ON CONFLICT that updates only where a written value differs, then notes the row with the
 * current part. relink reduces the children to their first listings and compares them, in position
 * order, with the stored links. It rewrites that parent's links only when they differ.
 * mayHaveLinks lets a join table that started the run empty skip that read. keepDigests ends the
 * mapping by saving the part digests and the answer's digest.
 */
#include "core/api/RowWriter.h"

#include <QSet>
#include <algorithm>
#include <sqlite3.h>

namespace {

// Binds the cell by its kind to the 1-based parameter `index`: Null as NULL, Integer as a 64-bit
// integer, and Text as UTF-8 of its exact byte length.
void bindCell(sqlite3_stmt *statement, int index, const ColumnValue &cell)
{
    switch (cell.kind) {
    case ColumnValue::Null:
        sqlite3_bind_null(statement, index);
        break;
    case ColumnValue::Integer:
        sqlite3_bind_int64(statement, index, cell.integer);
        break;
    case ColumnValue::Text: {
        // The text lives in the parsed answer or in the cell until the statement has run.
        const std::string_view text = cell.str();
        sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
    }
    }
}

// Whether a column of the current row holds the cell's value, of the same kind.
bool columnHolds(sqlite3_stmt *statement, int column, const ColumnValue &cell)
{
    // Any other stored type (NULL, real, blob) never matches, so such a link counts as different
    // and the parent's links are rewritten. An integer never matches a text either.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return cell.kind == ColumnValue::Integer && sqlite3_column_int64(statement, column) == cell.integer;
    case SQLITE_TEXT: {
        if (cell.kind != ColumnValue::Text)
            return false;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        // sqlite3_column_text is read before sqlite3_column_bytes, the order SQLite documents for
        // the length to be that of the UTF-8 text. The comparison goes by byte length, not up to a
        // zero byte.
        return std::string_view(text, size_t(sqlite3_column_bytes(statement, column))) == cell.str();
    }
    default:
        return false;
    }
}

// Wraps the name in double quotes so that mapping names that are SQL keywords are read as
// identifiers.
std::string quoted(const char *name)
{
    return std::string("\"") + name + '"';
}

// The keys of the statements kept by the store's writer: below the part digests' and the store's own.
enum StatementKind : quint64 { kUpsert, kUnlink, kLink, kLinks, kDigest, kAnyLink };

// Packs the entity into bits 48 and up, the kind into bits 40–47 and the detail below them. For
// example, entity 2, kLink (2) and detail 0x103 give 0x0002020000000103. The detail must stay
// below 2^40 for keys of different kinds to stay apart.
quint64 statementKey(int entity, StatementKind kind, quint64 detail)
{
    return (quint64(entity) << 48) | (quint64(kind) << 40) | detail;
}

} // namespace

// Each transaction builds a fresh RowWriter on the callback's stack, so joinStartedEmpty_ and
// linkedParents_ start empty on every run and never outlive it.
bool RowWriter::transaction(CoreDataManager &store, bool mayPass, const std::function<bool(RowWriter &)> &work,
                            QString *error)
{
    return store.write(CoreDataManager::MappedRows(), [&](CoreDataManager::Writer &writer) {
        RowWriter rows(writer, mayPass);
        return work(rows);
    }, error);
}

// Takes the connection's total change count now, so that changedRows() counts only what is written
// after this point.
RowWriter::RowWriter(CoreDataManager::Writer &writer, bool mayPass)
    : writer_(writer), mappings_(EntityMapping::all()), parts_(writer, mayPass),
      changesBefore_(sqlite3_total_changes64(writer.db().getHandle()))
{
}

// For example, 120 changes before and 127 now give 7. An upsert whose WHERE finds no difference
// writes nothing and is not counted; link deletes and inserts are.
qint64 RowWriter::changedRows() const
{
    return sqlite3_total_changes64(writer_.db().getHandle()) - changesBefore_;
}

void RowWriter::upsert(int entity, const ColumnValue &key, const ColumnValue *scope, const ColumnValue *cells,
                       quint64 present)
{
    const EntityMapping &mapping = mappings_[entity];
    // The detail is the `present` mask: the SQL names only the present columns, so each different
    // mask needs a prepared statement of its own.
    sqlite3_stmt *statement = writer_.statement(statementKey(entity, kUpsert, present), [&] {
        std::string columns, values, updates, differs, keys;
        // The conflict target is the scope column plus the identification column for a scoped
        // mapping, or the identification column alone otherwise. For ON CONFLICT to apply, it must
        // match a unique index of the table.
        if (mapping.scopeColumn)
            keys = quoted(mapping.scopeColumn) + ", ";
        keys += quoted(mapping.identification.column);
        columns = keys;
        values = mapping.scopeColumn ? "?, ?" : "?";
        auto add = [&](const char *column) {
            const std::string name = quoted(column);
            columns += ", " + name;
            values += ", ?";
            updates += (updates.empty() ? "" : ", ") + name + " = excluded." + name;
            differs += (differs.empty() ? "" : " OR ") + name + " IS NOT excluded." + name;
        };
        // Bits 0 up to attributes-1 select attributes, and the bits after them select the
        // relationships' to-one columns. For example, with 3 attributes, a mask of 0b1010 writes
        // attribute 1 and relationship 0.
        for (int i = 0; i < mapping.attributes.size(); ++i)
            if (present & (1ull << i))
                add(mapping.attributes[i].column);
        for (int r = 0; r < mapping.relationships.size(); ++r)
            if (present & (1ull << (mapping.attributes.size() + r)))
                add(mapping.relationships[r].column);
        // With no present cell there is nothing to set, so a conflict leaves the row as it is.
        // Otherwise the NULL-aware IS NOT skips the update when every written value already equals
        // the stored one.
        return "INSERT INTO " + quoted(mapping.entity) + "(" + columns + ") VALUES(" + values + ") ON CONFLICT("
            + keys + ") DO "
            + (updates.empty() ? std::string("NOTHING") : "UPDATE SET " + updates + " WHERE " + differs);
    });
    // Parameters follow the column order the SQL was built with: scope, key, then the present
    // cells by ascending bit. A scoped mapping therefore needs a non-null `scope`.
    int index = 1;
    if (mapping.scopeColumn)
        bindCell(statement, index++, *scope);
    bindCell(statement, index++, key);
    const int cellCount = int(mapping.attributes.size() + mapping.relationships.size());
    for (int i = 0; i < cellCount; ++i)
        if (present & (1ull << i))
            bindCell(statement, index++, cells[i]);
    writer_.run(statement);
    // The parent's key is part of the row's identity only where it scopes the key.
    const std::string scopeText = mapping.scopeColumn && scope ? scope->keyText() : std::string();
    // The row is noted even when the upsert changed nothing, so the current part owns every row it
    // mapped.
    parts_.touch(PartDigests::rowId(mapping.entity, scopeText, key.keyText()));
}

void RowWriter::relink(int entity, int relationshipIndex, const ColumnValue &key, const Children &children)
{
    const EntityMapping::Relationship &relationship = mappings_[entity].relationships[relationshipIndex];

    // Each child once, at the position of its first listing (lists are short: a scan of the ones
    // kept serves up to a few dozen; a set beyond).
    QVarLengthArray<int, 32> firsts;
    QSet<qint64> seenNumbers;
    QSet<QByteArray> seenTexts;
    // Up to 64 children, each one is compared with the firsts kept so far by a linear scan. Beyond
    // that, a hash set per kind does the work.
    const bool small = children.size() <= 64;
    for (int position = 0; position < children.size(); ++position) {
        const ColumnValue &child = children[position];
        bool isNew;
        if (small)
            isNew = std::none_of(firsts.cbegin(), firsts.cend(), [&](int kept) {
                const ColumnValue &other = children[kept];
                // The kinds must be equal, so 7 and "7" are two different children.
                return other.kind == child.kind
                    && (child.kind == ColumnValue::Integer ? other.integer == child.integer
                                                           : other.str() == child.str());
            });
        else if (child.kind == ColumnValue::Integer)
            isNew = !seenNumbers.contains(child.integer) && (seenNumbers.insert(child.integer), true);
        else
            isNew = !seenTexts.contains(child.bytes()) && (seenTexts.insert(child.bytes()), true);
        // firsts holds indices into `children`, and each link is stored with its original index as
        // its position. For example, children [5, 8, 5, 9] give firsts [0, 1, 3], stored at
        // positions 0, 1 and 3.
        if (isNew)
            firsts.append(position);
    }

    // `row` counts the stored links that matched firsts one by one, in position order; `same`
    // turns false at the first mismatch.
    bool same = true;
    int row = 0;
    if (mayHaveLinks(entity, relationshipIndex, key)) {
        sqlite3_stmt *stored = writer_.statement(statementKey(entity, kLinks, relationshipIndex), [&] {
            return "SELECT " + quoted(relationship.childColumn) + ", position FROM " + quoted(relationship.joinTable)
                + " WHERE " + quoted(relationship.parentColumn) + " = ? ORDER BY position";
        });
        bindCell(stored, 1, key);
        int rc;
        while ((rc = sqlite3_step(stored)) == SQLITE_ROW) {
            // The read stops at the first stored link that lies beyond the new list, has another
            // position, or holds another child.
            if (row >= firsts.size() || sqlite3_column_int64(stored, 1) != firsts[row]
                || !columnHolds(stored, 0, children[firsts[row]])) {
                same = false;
                break;
            }
            ++row;
        }
        // The statement is reset whatever happened, so the kept statement can be bound again on
        // the next call.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            writer_.fail(stored, rc);
        sqlite3_reset(stored);
    }
    // The links count as unchanged only when every stored link matched and there were exactly as
    // many. For example, stored [0, 1] against firsts [0, 1, 3] leaves row at 2, below 3, so the
    // links are rewritten.
    if (same && row == firsts.size())
        return;

    // All of the parent's links are deleted and written again in full; they are not patched.
    if (row > 0 || !same) { // links are stored (none for a parent new to the store)
        sqlite3_stmt *unlink = writer_.statement(statementKey(entity, kUnlink, relationshipIndex), [&] {
            return "DELETE FROM " + quoted(relationship.joinTable) + " WHERE " + quoted(relationship.parentColumn)
                + " = ?";
        });
        bindCell(unlink, 1, key);
        writer_.run(unlink);
    }
    // An empty list leaves the parent with no links.
    if (firsts.isEmpty())
        return;
    // Several links to a statement: most of a statement's cost is its own, not its rows'.
    constexpr int kLinksPerStatement = 16;
    // Links go in chunks of at most 16. For example, 35 links run as 16, 16 and 3, which uses two
    // kept statements, one for count 16 and one for count 3.
    for (int done = 0; done < firsts.size(); done += kLinksPerStatement) {
        const int count = std::min<int>(kLinksPerStatement, int(firsts.size()) - done);
        // The detail is the relationship index shifted by 8 with the count below it; a count of at
        // most 16 fits under bit 8.
        sqlite3_stmt *link =
            writer_.statement(statementKey(entity, kLink, quint64(relationshipIndex) << 8 | count), [&] {
                std::string sql = "INSERT INTO " + quoted(relationship.joinTable) + "("
                    + quoted(relationship.parentColumn) + ", " + quoted(relationship.childColumn) + ", position) VALUES";
                for (int i = 0; i < count; ++i)
                    sql += i ? ", (?, ?, ?)" : " (?, ?, ?)";
                return sql;
            });
        for (int i = 0; i < count; ++i) {
            const int position = firsts[done + i];
            // Row i takes parameters 3i+1 to 3i+3 (parent, child, position); for example, i = 2
            // uses 7, 8 and 9.
            bindCell(link, 3 * i + 1, key);
            bindCell(link, 3 * i + 2, children[position]);
            sqlite3_bind_int(link, 3 * i + 3, position);
        }
        writer_.run(link);
    }
}

// Whether the parent may have stored links of this relationship. A join table that was empty when
// the run first came to it has only the links this run wrote: the first sync into an empty store
// reads nothing back.
bool RowWriter::mayHaveLinks(int entity, int relationshipIndex, const ColumnValue &key)
{
    // Keyed like the links statement, so each relationship of each entity has one entry.
    const quint64 relationship = statementKey(entity, kLinks, relationshipIndex);
    auto startedEmpty = joinStartedEmpty_.constFind(relationship);
    // The emptiness check runs at the first parent of a relationship in this run. Its answer stays
    // fixed for the run, even though the run itself writes links.
    if (startedEmpty == joinStartedEmpty_.cend()) {
        const EntityMapping::Relationship &r = mappings_[entity].relationships[relationshipIndex];
        sqlite3_stmt *any = writer_.statement(statementKey(entity, kAnyLink, relationshipIndex), [&] {
            return "SELECT 1 FROM " + quoted(r.joinTable) + " LIMIT 1";
        });
        const int rc = sqlite3_step(any);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            writer_.fail(any, rc);
        sqlite3_reset(any);
        // SQLITE_DONE without a row means the join table held no links.
        startedEmpty = joinStartedEmpty_.insert(relationship, rc == SQLITE_DONE);
    }
    // A join table that held links at the start may hold any parent's links, so they must be read.
    if (!*startedEmpty)
        return true;
    // A parent listed again in this run has the links written the first time.
    return !linkedParents_.insert(std::to_string(relationship) + ' ' + key.keyText()).second;
}

void RowWriter::keepDigests(const QString &request, const QByteArray &digest, const QString &entity,
                            const QByteArray &objects)
{
    // The part digests are saved even when the answer has no digest.
    parts_.save();
    // An empty digest leaves AnswerDigests as it is.
    if (digest.isEmpty())
        return;
    sqlite3_stmt *record = writer_.statement(statementKey(0, kDigest, 0), [] {
        return std::string("INSERT OR REPLACE INTO AnswerDigests(request, digest, entity, objects) VALUES(?, ?, ?, ?)");
    });
    // These are kept in locals because the binds are SQLITE_STATIC, so the bytes must stay valid
    // until run() below.
    const QByteArray requestText = request.toUtf8(), entityText = entity.toUtf8();
    sqlite3_bind_text64(record, 1, requestText.constData(), requestText.size(), SQLITE_STATIC, SQLITE_UTF8);
    // The digest is bound as a blob; the request, the entity and the objects list are bound as
    // text.
    sqlite3_bind_blob64(record, 2, digest.constData(), digest.size(), SQLITE_STATIC);
    sqlite3_bind_text64(record, 3, entityText.constData(), entityText.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text64(record, 4, objects.constData(), objects.size(), SQLITE_STATIC, SQLITE_UTF8);
    writer_.run(record);
}
