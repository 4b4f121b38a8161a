#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

// One stored attribute of an entity struct: its column and the member that holds it. Text is a
// QString (null: no value), a number std::optional<qint64>, a date a QDateTime (invalid: no value,
// stored as UTC milliseconds). The first `keyColumns` fields of an entity identify its objects.
template <class E>
struct EntityField {
    const char *column;
    std::variant<QString E::*, std::optional<qint64> E::*, QDateTime E::*> member;
};
