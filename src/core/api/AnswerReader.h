#pragma once

#include "core/api/AnswerValue.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <simdjson.h>
#include <string_view>

// Reads one answer with simdjson On-Demand, straight from its bytes: no tree is kept, each value
// is read from its place when the mapping comes to it. Its parser and buffers live as long as the
// reader, and so do the texts of the values it reads. A malformed answer throws
// simdjson::simdjson_error from any reading call; the answer then fails as a whole.
class AnswerReader {
public:
    using Value = simdjson::ondemand::value;
    using Object = simdjson::ondemand::object;

    AnswerReader() = default;
    AnswerReader(const AnswerReader &) = delete;
    AnswerReader &operator=(const AnswerReader &) = delete;

    // Parses `json`, which must outlive the reader, and walks it once: answers false, with why,
    // unless it is one JSON object, whole, followed by blanks only, and valid UTF-8 throughout.
    // The answer's spare capacity serves as the parser's padding when there is enough; otherwise
    // the answer is copied once.
    bool open(const QByteArray &json, QString &error);

    // The object or list at `keyPath` ("a.b"; where a key is given twice the last holds), or
    // nothing when the path leads nowhere or to a scalar.
    std::optional<Value> contentAt(const QString &keyPath);

    // Reads a value. A scalar is read whole; of a list or an object only its kind is noted. What
    // the answer spells well but cannot be held — an integer beyond 64 bits, a number beyond a
    // double's range (18446744073709551617, 1e400), a text with an unpaired surrogate ("\ud800") —
    // is Unreadable: one such value costs its object or attribute, not the whole answer. A
    // malformed value (01, 1e+, "\u12", nul) throws.
    static AnswerValue read(Value value);
    // The value of the object's field number `index` (0 first), read again from the object's start.
    static Value fieldAt(Object &object, int index);

    // The value of a result, or the result's error thrown.
    template <class T> static T take(simdjson::simdjson_result<T> &&result)
    {
        T value;
        if (const simdjson::error_code error = std::move(result).get(value))
            throw simdjson::simdjson_error(error);
        return value;
    }

private:
    void checkWhole(std::string_view input);

    simdjson::ondemand::parser parser_;
    std::optional<simdjson::padded_string> copy_;
    simdjson::ondemand::document document_;
};
