#pragma once

#include "core/store/CoreDataManager.h"

#include <QByteArray>
#include <QHash>
#include <optional>
#include <string_view>
#include <vector>

// What lets an answer's mapping pass over its unchanged parts. A part is an object of an entity
// that keeps digests (a class, with its tracks, steps, blocks and artwork); the store keeps, per
// part, the digest of the JSON it was last mapped from and the rows that mapping wrote
// (table PartDigests).
//
// Passing a part over leaves exactly what mapping it again would write only while its rows hold
// what it wrote and nothing else writes them. So:
// - a part's digest is kept only when no other part and nothing outside the parts wrote any of
//   its rows in that mapping (children shared between classes are common);
// - a kept digest goes as soon as a later mapping writes one of its rows from anywhere else;
// - a part passed over whose rows another part of the same answer writes makes the run
//   inconsistent: the caller maps the answer again without passing anything over;
// - any other write to the store forgets every digest (CoreDataManager::save and update).
// Rows are known by a 64-bit hash of entity and key; two rows that collide can only make this
// keep less or map again, never pass over a part that must be mapped. Part digests are 128-bit
// hashes of the JSON under the current mapping rules.
class PartDigests {
public:
    using RowId = quint64;

    // What a kept part's mapping counted, handed on when it is passed over.
    struct Counts {
        int mapped = 0;
        int skipped = 0;
    };

    // `mayPass` false: every part is mapped (digests are still kept for the next answer).
    PartDigests(CoreDataManager::Writer &writer, bool mayPass);

    // The hash that knows a row across runs and builds (it is stored).
    static RowId rowId(std::string_view entity, std::string_view scope, std::string_view key);
    // The digest of a part's JSON under the current mapping rules: other rules, other digests.
    static QByteArray digestOf(std::string_view json);

    bool inPart() const { return current_ >= 0; }

    // A part about to be mapped: answers its counts when it may be passed over (it is then noted
    // as passed), or nothing when it must be mapped; then begin() and end() go around its mapping.
    std::optional<Counts> pass(std::string_view entity, std::string_view key, const QByteArray &digest);
    void begin(std::string_view entity, std::string_view key, const QByteArray &digest);
    void end(Counts counts);

    // A row the mapping writes (or finds already so), inside the current part or outside any.
    void touch(RowId row);

    // False when a part passed over had one of its rows written by another part: the run must be
    // rolled back and the answer mapped with `mayPass` false.
    bool consistent();
    // Brings the kept digests up to date in the writer's transaction, after a consistent run.
    void save();

private:
    struct Record {
        QByteArray digest;
        std::vector<RowId> rows;
        Counts counts;
        bool passed = false;
    };
    struct Part {
        QByteArray name; // entity and key
        QByteArray digest;
        std::vector<RowId> rows;
        Counts counts;
        bool shared = false;
    };
    static QByteArray nameOf(std::string_view entity, std::string_view key);
    void load();
    // Notes which parts share rows (with each other or with rows written outside the parts) and
    // which rows this run wrote; once, before the run is judged.
    void settle();
    bool touchesAnyRow(const std::vector<RowId> &rows) const;

    CoreDataManager::Writer &writer_;
    const bool mayPass_;
    bool loaded_ = false;
    QHash<QByteArray, Record> records_; // kept digests, by entity and key
    std::vector<Part> parts_;           // the parts mapped in this run
    int current_ = -1;
    std::vector<RowId> outside_; // rows written outside any part
    bool settled_ = false;
    std::vector<RowId> written_; // every row this run wrote, sorted, each once
};
