/*
 * Turns one parsed answer into rows and links. mapRules finds each deciding rule's content, and
 * map walks one object: a single pass reads its identification and attributes, to-one children are
 * mapped before its row is written, and to-many children after it. slotKeys lays out each
 * mapping's JSON keys as identification, attributes, relationships, the same order map uses to
 * index its value and position arrays. Parts kept with digests are checked before they are walked
 * and, when unchanged, answered from their stored counts.
 */
#include "core/api/MappingWalk.h"

#include "core/api/EntityMapping.h"
#include "core/api/PartDigests.h"
#include "core/api/RowWriter.h"
#include "platform/foundation/Log.h"

#include <QVarLengthArray>

namespace {

namespace od = simdjson::ondemand;

// The JSON keys of each mapping in slot order: identification, attributes, relationships.
const QList<std::vector<std::string>> &slotKeys()
{
    // Built once from EntityMapping::all(), so slot i of an entity here is slot i of the values
    // array in map; std::string copies let the parser compare keys without converting each
    // QString.
    static const QList<std::vector<std::string>> keys = [] {
        QList<std::vector<std::string>> all;
        for (const EntityMapping &mapping : EntityMapping::all()) {
            std::vector<std::string> keys{mapping.identification.jsonKey.toStdString()};
            for (const EntityMapping::Attribute &attribute : mapping.attributes)
                keys.push_back(attribute.jsonKey.toStdString());
            for (const EntityMapping::Relationship &relationship : mapping.relationships)
                keys.push_back(relationship.jsonKey.toStdString());
            all.append(std::move(keys));
        }
        return all;
    }();
    return keys;
}

// Size of map's per-object arrays; map asserts each mapping fits. The largest, Classes, needs 1 +
// 11 + 2 = 14 slots.
constexpr int kMaxSlots = 32;

} // namespace

MappingWalk::MappingWalk(AnswerReader &reader, RowWriter &writer, MappingResult &result)
    : reader_(reader), writer_(writer), result_(result), mappings_(EntityMapping::all()), keys_(slotKeys())
{
}

template <class Found>
void MappingWalk::mapEach(int entity, AnswerReader::Value value, const ColumnValue *scope, Found &&found)
{
    // A single object is mapped as one; otherwise the value is walked as a list.
    if (value.type().value() == od::json_type::object) {
        if (auto key = map(entity, value.get_object().value(), scope))
            found(*key);
        return;
    }
    od::array list = AnswerReader::take(value.get_array());
    // Elements are visited in answer order, so found sees keys in that order; elements that are
    // not objects are passed over without counting as skipped.
    for (auto element : list) {
        od::value item = AnswerReader::take(std::move(element));
        if (item.type().value() == od::json_type::object)
            if (auto key = map(entity, item.get_object().value(), scope))
                found(*key);
    }
}

bool MappingWalk::mapRules(const QList<ResponseRule> &deciding, QString &error)
{
    // Set once any rule finds content; the answer fails only when none did.
    bool mapped = false;
    try {
        for (const ResponseRule &rule : deciding) {
            // A rule naming an entity without a mapping is passed over.
            const int entity = EntityMapping::indexOf(rule.entity);
            if (entity < 0)
                continue;
            // A key path absent from the answer is passed over.
            const std::optional<AnswerReader::Value> value = reader_.contentAt(rule.keyPath);
            if (!value)
                continue;
            mapped = true;
            // With several rules finding content, entity ends as the last one's while objects
            // gathers the top-level keys of all of them.
            result_.entity = QLatin1String(mappings_[entity].entity);
            mapEach(entity, *value, nullptr, [&](const ColumnValue &key) { result_.objects.append(key.toVariant()); });
        }
    } catch (const simdjson::simdjson_error &e) {
        error = QStringLiteral("answer is no JSON: ") + QLatin1String(e.what());
        return false;
    }
    if (!mapped)
        error = QStringLiteral("nothing to map in the answer");
    return mapped;
}

std::optional<ColumnValue> MappingWalk::map(int entity, AnswerReader::Object object, const ColumnValue *scope)
{
    const EntityMapping &mapping = mappings_[entity];
    const int attributeCount = int(mapping.attributes.size());
    const int relationshipCount = int(mapping.relationships.size());
    Q_ASSERT(1 + attributeCount + relationshipCount <= kMaxSlots);

    // One pass over the object reads the identification and the attributes and notes where the
    // relationships are; a key given twice: the last one holds.
    AnswerValue values[kMaxSlots];
    // The field's index within the object, so a relationship can be reached again with fieldAt
    // after the single pass; set only for slots whose value is not Missing.
    int positions[kMaxSlots];
    const std::vector<std::string> &keys = keys_[entity];
    int position = 0;
    for (auto field : object) {
        od::field current = AnswerReader::take(std::move(field));
        // A field matching no key is ignored but still advances position.
        for (size_t slot = 0; slot < keys.size(); ++slot) {
            if (current.key().unsafe_is_equal(keys[slot])) {
                values[slot] = AnswerReader::read(current.value());
                positions[slot] = position;
                break;
            }
        }
        ++position;
    }
    auto attributeSlot = [](int i) { return 1 + i; };
    auto relationshipSlot = [&](int r) { return 1 + attributeCount + r; };

    ColumnValue key;
    // Left out when the identification is missing, null, not convertible to its type or empty
    // text, or when a scoped entity such as Blocks comes without a parent key; its children are
    // never read, so nothing under it is counted.
    if (values[0].kind == AnswerValue::Missing || values[0].kind == AnswerValue::Null
        || !values[0].toColumn(mapping.identification.type, key)
        || (key.kind == ColumnValue::Text && key.str().empty()) || (mapping.scopeColumn && !scope)) {
        if (values[0].kind == AnswerValue::Unreadable)
            QV_LOG("Left out an object of %s: its identification cannot be read", mapping.entity);
        ++result_.skippedCount;
        return std::nullopt;
    }

    // An object that is a part of its own: passed over when its JSON is as when it was last
    // mapped, else mapped with the rows it writes noted.
    PartDigests &parts = writer_.parts();
    // Only unscoped entities that keep digests, and only the outermost such part: a part inside
    // another is covered by the outer one's digest.
    const bool isPart = mapping.keepsDigests && !mapping.scopeColumn && !parts.inPart();
    // The counts before this object, so the part's own totals are the difference taken at the end.
    const PartDigests::Counts before{result_.mappedCount, result_.skippedCount};
    if (isPart) {
        // The single pass consumed the object; it is rewound to take its raw JSON text for the
        // digest.
        object.reset().value();
        const std::string_view json = AnswerReader::take(object.raw_json());
        const QByteArray digest = PartDigests::digestOf(json);
        const std::string keyText = key.keyText();
        // When the stored digest for this entity and key matches, the part's earlier counts are
        // added as if it were mapped again, and nothing is written.
        if (const auto counts = parts.pass(mapping.entity, keyText, digest)) {
            result_.mappedCount += counts->mapped;
            result_.skippedCount += counts->skipped;
            ColumnValue owned;
            owned.kind = key.kind;
            owned.integer = key.integer;
            if (key.kind == ColumnValue::Text)
                owned.setText(std::string(key.str()));
            return owned;
        }
        // Otherwise the part is opened, so the rows it writes are noted under this key and digest
        // until end.
        parts.begin(mapping.entity, keyText, digest);
    }

    // cells[i] belongs to attribute i and cells[attributeCount + r] to relationship r; cells of
    // to-many relationships stay unused and their bits unset.
    QVarLengthArray<ColumnValue, 16> cells(attributeCount + relationshipCount);
    quint64 present = 0; // bit i: cell i is written
    for (int i = 0; i < attributeCount; ++i) {
        const AnswerValue &value = values[attributeSlot(i)];
        // A null writes no value, a convertible value writes its conversion, and a missing or
        // unconvertible one clears the column only under resetsMissing. E.g. "abc" for a Number
        // attribute keeps the stored number on Excersises but clears it on Classes.
        if (value.kind == AnswerValue::Null
            || (value.kind != AnswerValue::Missing && value.toColumn(mapping.attributes[i].type, cells[i])))
            present |= 1ull << i;
        else if (mapping.resetsMissing)
            present |= 1ull << i, cells[i] = ColumnValue();
        // otherwise the stored value stays
    }
    for (int r = 0; r < relationshipCount; ++r) {
        const EntityMapping::Relationship &relationship = mapping.relationships[r];
        if (relationship.toMany)
            continue;
        const int bit = attributeCount + r;
        const int slot = relationshipSlot(r);
        std::optional<ColumnValue> child;
        // The child is mapped first, scoped by this object's key, so its key can go into this
        // row's column.
        if (values[slot].kind == AnswerValue::Object) {
            child = map(relationship.target, AnswerReader::fieldAt(object, positions[slot]).get_object().value(), &key);
        } else if (values[slot].kind == AnswerValue::Array) {
            // A one-element list where one object is due: every object is stored, the first linked.
            mapEach(relationship.target, AnswerReader::fieldAt(object, positions[slot]), &key,
                    [&](const ColumnValue &mapped) {
                        if (!child)
                            child = mapped;
                    });
        }
        // Without a usable child a null clears the link, as does any other case under
        // resetsMissing; otherwise the stored link stays.
        if (child)
            present |= 1ull << bit, cells[bit] = *child;
        else if (values[slot].kind == AnswerValue::Null || mapping.resetsMissing)
            present |= 1ull << bit, cells[bit] = ColumnValue();
    }
    // Only cells whose bit is set in present are written; the others keep what the row holds.
    writer_.upsert(entity, key, scope, cells.data(), present);

    for (int r = 0; r < relationshipCount; ++r) {
        const EntityMapping::Relationship &relationship = mapping.relationships[r];
        if (!relationship.toMany)
            continue;
        const AnswerValue &value = values[relationshipSlot(r)];
        RowWriter::Children children;
        // Children are gathered in answer order and relinked as the whole set; a null, or under
        // resetsMissing any unusable value, relinks with none.
        if (value.kind == AnswerValue::Array || value.kind == AnswerValue::Object)
            mapEach(relationship.target, AnswerReader::fieldAt(object, positions[relationshipSlot(r)]), &key,
                    [&](const ColumnValue &child) { children.append(child); });
        else if (value.kind != AnswerValue::Null && !mapping.resetsMissing)
            continue; // missing or of no usable kind: the links stay
        writer_.relink(entity, r, key, children);
    }
    // Counted after its children, so a part's count includes everything under it.
    ++result_.mappedCount;
    // Stores the part's own counts with its digest, for pass to add back the next time it is
    // unchanged.
    if (isPart)
        parts.end({result_.mappedCount - before.mapped, result_.skippedCount - before.skipped});
    return key;
}
