#pragma once

#include "core/api/AnswerReader.h"
#include "core/api/ColumnValue.h"
#include "core/api/MappingResult.h"
#include "core/api/ResponseRule.h"

#include <QList>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class RowWriter;

// The walk of the mapping rules (EntityMapping::all()) over one answer: what the reader reads
// becomes the rows and links the writer writes, and the counts and keys of the result.
//
// Each object is walked once for its identification and attributes (the last of a key given
// twice holds); its relationships are read again from their place, and a child is mapped when
// its parent needs it (the walk recurses along the entity table only, at most four levels). An
// object without a usable identification is left out with everything under it; a part whose
// JSON is as when it was last mapped is passed over (see PartDigests).
class MappingWalk {
public:
    MappingWalk(AnswerReader &reader, RowWriter &writer, MappingResult &result);

    // Maps the content of each deciding rule's key path; answers false (with `error`) when the
    // answer is malformed or has nothing to map.
    bool mapRules(const QList<ResponseRule> &deciding, QString &error);

private:
    // Maps one object and everything under it; answers its identification value, or nothing
    // when the object has none.
    std::optional<ColumnValue> map(int entity, AnswerReader::Object object, const ColumnValue *scope);
    // Maps an object, or each object of a list (other elements are passed over), and hands on
    // the identification of each one mapped.
    template <class Found> void mapEach(int entity, AnswerReader::Value value, const ColumnValue *scope, Found &&found);

    AnswerReader &reader_;
    RowWriter &writer_;
    MappingResult &result_;
    const QList<EntityMapping> &mappings_;
    const QList<std::vector<std::string>> &keys_; // per mapping, the JSON keys in slot order
};
