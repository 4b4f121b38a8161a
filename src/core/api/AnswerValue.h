#pragma once

#include "core/api/ColumnValue.h"
#include "core/api/EntityMapping.h"

#include <QString>
#include <optional>
#include <string_view>

class QJsonValue;

// A value of a mapped answer as AnswerReader reads it: a scalar whole, of a list or an object only
// its kind. It knows how it becomes a column's value: numbers, dates and ids.
struct AnswerValue {
    // Unreadable: a value the answer spells well but that cannot be held (see AnswerReader::read).
    enum Kind : quint8 { Missing, Null, Bool, Integer, Double, String, Unreadable, Object, Array } kind = Missing;
    bool boolean = false;
    qint64 integer = 0;
    double number = 0;
    std::string_view text{}; // in the parser's string buffer, valid for the whole mapping

    bool isNumber() const { return kind == Integer || kind == Double; }
    double toDouble() const { return kind == Integer ? double(integer) : number; }
    QString toQString() const { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

    // Converts a value that is neither missing nor null to an attribute's type. Answers false for a
    // value that cannot become that type (an object where text is due, "abc" for a number, an
    // unreadable value); the caller then treats the key as missing.
    // - Text: a text as it is, a number as its decimal text, true and false as "1" and "0".
    // - Number: a whole number; a fraction is cut off, numeric text is read, true and false are
    //   1 and 0; out of the 64-bit range it is refused.
    // - Id: a positive whole number within 64 bits, as a JSON number or as decimal digits. Rounding,
    //   wrapping or reading `true` as 1 would take it for another object, so a fraction, zero, a
    //   negative, a number beyond 64 bits, `true` or other text identifies nothing.
    // - IdText: the same id, stored as its decimal text.
    // - Date: "yyyy-MM-dd'T'HH:mm:ss" with an optional zone name or offset, fractional seconds or
    //   a blank for the "T", or a date alone, read in UTC; a number is seconds since 1970. Stored as
    //   UTC milliseconds.
    bool toColumn(EntityMapping::Type type, ColumnValue &out) const;

    // The id a value of an answer read with QJsonDocument gives (the sign-in's member id), read as
    // the Id type above; nothing when it identifies nothing.
    static std::optional<qint64> idOf(const QJsonValue &value);
};
