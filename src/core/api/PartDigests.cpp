/*
 * Lets a mapping pass over parts whose JSON has not changed, by keeping per part the digest it was
 * mapped from, its counts and the ids of the rows it wrote. Kept records are read lazily and once;
 * pass() answers a kept part's counts when its digest matches, and begin()/end() go around each
 * mapped part while touch() files every written row under the current part or outside_. settle()
 * runs once: it sorts the rows, marks parts that share a row with another writer and builds
 * written_, which consistent() and save() both check against. save() then forgets stale records
 * and writes those of unshared parts in the writer's transaction.
 */
#include "core/api/PartDigests.h"

#include "core/api/EntityMapping.h"

#include <QtEndian>
#include <sqlite3.h>
#include <algorithm>
#include <memory>
#include <string>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

// kKeep and kForget follow kLoad as kLoad + 1 and kLoad + 2; these keys let the writer cache one
// prepared statement per query.
enum StatementKey : quint64 {
    // Above the object mapper's keys (entity << 48) and below the store's own (~0).
    kLoad = 0xfffe000000000000ull,
    kKeep,
    kForget,
};

// Everything in the mapping rules that decides what an object's JSON becomes.
QByteArray rulesText()
{
    QByteArray text;
    // Each text ends with a 0x1f separator, so neighbouring fields cannot run together; a null
    // column name adds as an empty one.
    auto add = [&](const QString &s) { text += s.toUtf8() + '\x1f'; };
    auto addName = [&](const char *s) { text += QByteArray(s ? s : "") + '\x1f'; };
    for (const EntityMapping &mapping : EntityMapping::all()) {
        addName(mapping.entity);
        add(mapping.identification.jsonKey);
        addName(mapping.identification.column);
        text += char('0' + int(mapping.identification.type));
        for (const EntityMapping::Attribute &attribute : mapping.attributes) {
            add(attribute.jsonKey);
            addName(attribute.column);
            text += char('0' + int(attribute.type));
        }
        for (const EntityMapping::Relationship &relationship : mapping.relationships) {
            add(relationship.jsonKey);
            // The target number, then 'm' or 'o' for to-many or to-one.
            text += QByteArray::number(relationship.target) + (relationship.toMany ? 'm' : 'o');
            addName(relationship.column);
            addName(relationship.joinTable);
            addName(relationship.parentColumn);
            addName(relationship.childColumn);
        }
        text += mapping.resetsMissing ? 'r' : 'k';
        text += mapping.keepsDigests ? 'd' : 'n';
        addName(mapping.scopeColumn);
        // 0x1e closes each entity's mapping.
        text += '\x1e';
    }
    return text;
}

std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

// Binds a part's name (entity, a NUL, key: entity names hold no NUL) as parameters 1 and 2.
void bindName(sqlite3_stmt *statement, const QByteArray &name)
{
    // nameOf always puts a NUL between entity and key, e.g. "Grip\0x7": entity is bytes 0 to 3,
    // key starts at byte 5. SQLITE_STATIC makes SQLite use the bytes without copying them, so
    // `name` must stay alive until the statement has run.
    const qsizetype split = name.indexOf('\0');
    sqlite3_bind_text64(statement, 1, name.constData(), sqlite3_uint64(split), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text64(statement, 2, name.constData() + split + 1, sqlite3_uint64(name.size() - split - 1),
                        SQLITE_STATIC, SQLITE_UTF8);
}

} // namespace

PartDigests::PartDigests(CoreDataManager::Writer &writer, bool mayPass)
    : writer_(writer), mayPass_(mayPass)
{
}

PartDigests::RowId PartDigests::rowId(std::string_view entity, std::string_view scope, std::string_view key)
{
    // FNV-1a over the three texts with separators, then a finishing mix.
    quint64 hash = 0xcbf29ce484222325ull;
    // The 0xff step after each text keeps ("ab", "c") and ("a", "bc") apart.
    auto add = [&](std::string_view text) {
        for (const char c : text)
            hash = (hash ^ quint8(c)) * 0x100000001b3ull;
        hash = (hash ^ 0xff) * 0x100000001b3ull;
    };
    add(entity);
    add(scope);
    add(key);
    // The finishing mix spreads the bits, since settle() indexes its bitmaps with the low bits of
    // row ids.
    hash ^= hash >> 30;
    hash *= 0xbf58476d1ce4e5b9ull;
    hash ^= hash >> 27;
    hash *= 0x94d049bb133111ebull;
    return hash ^ (hash >> 31);
}

QByteArray PartDigests::digestOf(std::string_view json)
{
    // A 128-bit hash: the bytes come from our own server, so only chance collisions matter, and
    // at this width they do not; a cryptographic digest would cost ten times as much.
    static const XXH64_hash_t rules = [] {
        const QByteArray text = rulesText();
        return XXH3_64bits(text.constData(), size_t(text.size()));
    }();
    const XXH128_hash_t hash = XXH3_128bits_withSeed(json.data(), json.size(), rules);
    QByteArray digest(16, Qt::Uninitialized);
    // The low half is written first, little-endian, so the stored bytes are the same on every
    // platform.
    qToLittleEndian<quint64>(hash.low64, digest.data());
    qToLittleEndian<quint64>(hash.high64, digest.data() + 8);
    return digest;
}

QByteArray PartDigests::nameOf(std::string_view entity, std::string_view key)
{
    QByteArray name(entity.data(), qsizetype(entity.size()));
    name += '\0';
    name.append(key.data(), qsizetype(key.size()));
    return name;
}

void PartDigests::load()
{
    if (loaded_)
        return;
    loaded_ = true;
    // The cached statement is reset at the end, so a later call steps it again from the start.
    sqlite3_stmt *select = writer_.statement(kLoad, [] {
        return std::string("SELECT entity, key, digest, rows, mapped, skipped FROM PartDigests");
    });
    auto bytes = [&](int column) {
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(select, column)),
                          sqlite3_column_bytes(select, column));
    };
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        Record record;
        record.digest = bytes(2);
        const QByteArray rows = bytes(3);
        // The blob holds packed little-endian ids; integer division drops a trailing partial id.
        record.rows.resize(size_t(rows.size()) / sizeof(RowId));
        for (size_t i = 0; i < record.rows.size(); ++i)
            record.rows[i] = qFromLittleEndian<RowId>(rows.constData() + i * sizeof(RowId));
        record.counts = {sqlite3_column_int(select, 4), sqlite3_column_int(select, 5)};
        // Keyed exactly as pass() looks records up.
        records_.insert(nameOf(view(bytes(0)), view(bytes(1))), std::move(record));
    }
    // On a failed step the writer is told; records read before it stay.
    if (rc != SQLITE_DONE)
        writer_.fail(select, rc);
    sqlite3_reset(select);
}

std::optional<PartDigests::Counts> PartDigests::pass(std::string_view entity, std::string_view key,
                                                     const QByteArray &digest)
{
    // When passing is not allowed or there is no digest, the table is not even read here; settle()
    // reads it later.
    if (!mayPass_ || digest.isEmpty())
        return std::nullopt;
    load();
    const auto record = records_.find(nameOf(entity, key));
    if (record == records_.end() || record->digest != digest)
        return std::nullopt;
    // Marked so that consistent() checks its rows and save() keeps its record.
    record->passed = true;
    return record->counts;
}

void PartDigests::begin(std::string_view entity, std::string_view key, const QByteArray &digest)
{
    // Parts do not nest: begin() only with no part open, end() only with one.
    Q_ASSERT(current_ < 0);
    parts_.push_back({nameOf(entity, key), digest, {}, {}, false});
    current_ = int(parts_.size()) - 1;
}

void PartDigests::end(Counts counts)
{
    Q_ASSERT(current_ >= 0);
    parts_[size_t(current_)].counts = counts;
    current_ = -1;
}

// Rows touched while no part is open count as written from outside, and make any part that wrote
// them too shared.
void PartDigests::touch(RowId row)
{
    (current_ >= 0 ? parts_[size_t(current_)].rows : outside_).push_back(row);
}

void PartDigests::settle()
{
    if (settled_)
        return;
    settled_ = true;
    load();
    // Deduplicated so that a part counts as one writer of a row however often it wrote it.
    auto sortUnique = [](std::vector<RowId> &rows) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    };
    sortUnique(outside_);
    size_t count = outside_.size();
    for (Part &part : parts_) {
        sortUnique(part.rows);
        count += part.rows.size();
    }
    auto forEachRow = [&](auto &&visit) {
        for (const RowId row : outside_)
            visit(row, -1);
        for (size_t index = 0; index < parts_.size(); ++index)
            for (const RowId row : parts_[index].rows)
                visit(row, int(index));
    };

    // A row written by two of them makes each part among them shared. Rows are mostly written
    // once: a bitmap of the hashes seen finds the few that may have been written twice, and only
    // those are sorted and compared.
    size_t bits = 1 << 16;
    // At least 16 bits per row, e.g. 10,000 rows need 160,000, so bits grows from 65,536 to
    // 262,144.
    while (bits < 16 * count)
        bits *= 2;
    // A second hit on a bit sets `again`; this catches every real double write, plus a few chance
    // bit collisions that the exact comparison below weeds out.
    std::vector<bool> seen(bits), again(bits);
    forEachRow([&](RowId row, int) {
        const size_t bit = size_t(row) & (bits - 1);
        (seen[bit] ? again : seen)[bit] = true;
    });
    std::vector<std::pair<RowId, int>> writers;
    forEachRow([&](RowId row, int owner) {
        if (again[size_t(row) & (bits - 1)])
            writers.emplace_back(row, owner);
    });
    // Sorting groups equal rows with their owners ascending; each list holds a row once, so first
    // and last owner differ exactly when two or more writers wrote it. Owner -1 (outside) is no
    // part and is never marked.
    std::sort(writers.begin(), writers.end());
    for (size_t first = 0; first < writers.size();) {
        size_t last = first + 1;
        while (last < writers.size() && writers[last].first == writers[first].first)
            ++last;
        if (writers[first].second != writers[last - 1].second)
            for (size_t k = first; k < last; ++k)
                if (writers[k].second >= 0)
                    parts_[size_t(writers[k].second)].shared = true;
        first = last;
    }

    // What kept digests are checked against.
    if (!records_.isEmpty()) {
        written_.reserve(count);
        forEachRow([&](RowId row, int) { written_.push_back(row); });
        sortUnique(written_);
    }
}

bool PartDigests::touchesAnyRow(const std::vector<RowId> &rows) const
{
    for (const RowId row : rows)
        if (std::binary_search(written_.begin(), written_.end(), row))
            return true;
    return false;
}

bool PartDigests::consistent()
{
    settle();
    // A part passed over wrote nothing itself, so any of its rows in written_ was written by
    // something else.
    for (const Record &record : std::as_const(records_))
        if (record.passed && touchesAnyRow(record.rows))
            return false;
    return true;
}

void PartDigests::save()
{
    settle();
    // Parts mapped in this run replace or forget their own records below.
    QSet<QByteArray> mapped;
    for (const Part &part : parts_)
        mapped.insert(part.name);
    auto forget = [&](const QByteArray &name) {
        sqlite3_stmt *remove = writer_.statement(kForget, [] {
            return std::string("DELETE FROM PartDigests WHERE entity = ? AND key = ?");
        });
        bindName(remove, name);
        writer_.run(remove);
    };
    // A kept part whose rows were written from elsewhere no longer knows what they hold.
    for (auto record = records_.cbegin(); record != records_.cend(); ++record)
        if (!record->passed && !mapped.contains(record.key()) && touchesAnyRow(record->rows))
            forget(record.key());

    for (const Part &part : parts_) {
        // A kept digest for such a part would let a later mapping pass over rows that others also
        // write.
        if (part.shared || part.digest.isEmpty()) {
            forget(part.name);
            continue;
        }
        // Packed little-endian, as load() reads it back.
        QByteArray rows(qsizetype(part.rows.size() * sizeof(RowId)), Qt::Uninitialized);
        for (size_t i = 0; i < part.rows.size(); ++i)
            qToLittleEndian<RowId>(part.rows[i], rows.data() + i * sizeof(RowId));
        sqlite3_stmt *keep = writer_.statement(kKeep, [] {
            return std::string("INSERT OR REPLACE INTO PartDigests(entity, key, digest, rows, mapped, skipped)"
                               " VALUES(?, ?, ?, ?, ?, ?)");
        });
        bindName(keep, part.name);
        // Both buffers outlive the run of the statement on the next lines.
        sqlite3_bind_blob64(keep, 3, part.digest.constData(), sqlite3_uint64(part.digest.size()), SQLITE_STATIC);
        sqlite3_bind_blob64(keep, 4, rows.constData(), sqlite3_uint64(rows.size()), SQLITE_STATIC);
        sqlite3_bind_int(keep, 5, part.counts.mapped);
        sqlite3_bind_int(keep, 6, part.counts.skipped);
        writer_.run(keep);
    }
}
