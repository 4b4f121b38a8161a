#include "core/api/AnswerReader.h"

#include <QStringList>
#include <cctype>
#include <string>

namespace {

namespace od = simdjson::ondemand;

// Whether `token` is a number as JSON spells it: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
// (blanks may follow, as the parser hands tokens over).
bool isJsonNumber(std::string_view token)
{
    size_t i = 0;
    const auto digitsFrom = [&](size_t from) {
        while (i < token.size() && token[i] >= '0' && token[i] <= '9')
            ++i;
        return i > from;
    };
    if (i < token.size() && token[i] == '-')
        ++i;
    if (i < token.size() && token[i] == '0')
        ++i;
    else if (!digitsFrom(i))
        return false;
    if (i < token.size() && token[i] == '.' && !digitsFrom(++i))
        return false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            ++i;
        if (!digitsFrom(i))
            return false;
    }
    return token.find_first_not_of(" \t\n\r", i) == std::string_view::npos;
}

// Whether `token` is a string as JSON spells it: quoted, every escape one of \" \\ \/ \b \f \n \r
// \t or \u and four hex digits (blanks may follow).
bool isJsonString(std::string_view token)
{
    if (token.empty() || token[0] != '"')
        return false;
    for (size_t i = 1; i < token.size(); ++i) {
        if (token[i] == '"')
            return token.find_first_not_of(" \t\n\r", i + 1) == std::string_view::npos;
        if (token[i] != '\\')
            continue;
        if (++i == token.size())
            return false;
        if (token[i] == 'u') {
            for (int hex = 0; hex < 4; ++hex)
                if (++i == token.size() || !std::isxdigit(static_cast<unsigned char>(token[i])))
                    return false;
        } else if (std::string_view("\"\\/bfnrt").find(token[i]) == std::string_view::npos) {
            return false;
        }
    }
    return false;
}

// Reads a number or a text: an integer within 64 bits exactly, any other number as a double; what
// cannot be held but is spelled well is Unreadable (see AnswerReader::read).
void readScalar(od::value &value, od::json_type type, AnswerValue &json)
{
    simdjson::error_code error = simdjson::SUCCESS;
    if (type == od::json_type::string) {
        json.kind = AnswerValue::String;
        error = value.get_string().get(json.text);
    } else {
        od::number_type number = od::number_type::floating_point_number;
        error = value.get_number_type().get(number);
        if (!error && number == od::number_type::signed_integer) {
            int64_t integer = 0;
            json.kind = AnswerValue::Integer;
            error = value.get_int64().get(integer);
            json.integer = integer;
        } else if (!error && number == od::number_type::unsigned_integer) {
            error = simdjson::INCORRECT_TYPE; // 2^63 and above: beyond every id and number column
        } else if (!error) {
            json.kind = AnswerValue::Double;
            error = value.get_double().get(json.number);
        }
    }
    if (!error)
        return;
    const std::string_view token = value.raw_json_token();
    if (!(type == od::json_type::string ? isJsonString(token) : isJsonNumber(token)))
        throw simdjson::simdjson_error(error);
    json = AnswerValue();
    json.kind = AnswerValue::Unreadable;
}

// The index of the last field named `key` (the last one holds, as when the answer is read into
// a map), or -1.
int lastIndexOf(od::object &object, std::string_view key)
{
    object.reset().value();
    int found = -1, position = 0;
    for (auto field : object) {
        if (AnswerReader::take(std::move(field)).key().unsafe_is_equal(key))
            found = position;
        ++position;
    }
    return found;
}

} // namespace

bool AnswerReader::open(const QByteArray &json, QString &error)
{
    // The parser reads up to SIMDJSON_PADDING bytes past the end. (Space before the data, after a
    // cut at the front, does not count.)
    const qsizetype spare = const_cast<QByteArray &>(json).data_ptr().freeSpaceAtEnd();
    simdjson::padded_string_view input(json.constData(), size_t(json.size()), size_t(json.size() + spare));
    if (spare < qsizetype(simdjson::SIMDJSON_PADDING)) {
        copy_.emplace(json.constData(), size_t(json.size()));
        input = simdjson::padded_string_view(*copy_);
    }
    try {
        document_ = parser_.iterate(input).value();
        if (document_.type().value() != od::json_type::object) {
            error = QStringLiteral("answer is no JSON object");
            return false;
        }
        checkWhole(input);
    } catch (const simdjson::simdjson_error &e) {
        error = QStringLiteral("answer is no JSON: ") + QLatin1String(e.what());
        return false;
    }
    return true;
}

// The whole answer is walked once before anything is written: its structure must be whole and
// nothing but blanks may follow it.
void AnswerReader::checkWhole(std::string_view input)
{
    const std::string_view root = take(take(document_.get_object()).raw_json());
    for (size_t i = size_t(root.data() + root.size() - input.data()); i < input.size(); ++i)
        if (input[i] != ' ' && input[i] != '\t' && input[i] != '\n' && input[i] != '\r')
            throw simdjson::simdjson_error(simdjson::TRAILING_CONTENT);
    document_.rewind();
}

std::optional<AnswerReader::Value> AnswerReader::contentAt(const QString &keyPath)
{
    document_.rewind();
    od::object root = document_.get_object().value();
    std::optional<od::value> value;
    const QStringList path = keyPath.split(QLatin1Char('.'));
    for (int level = 0; level < path.size(); ++level) {
        const std::string key = path[level].toStdString();
        const int index = lastIndexOf(root, key);
        if (index < 0)
            return std::nullopt;
        od::value found = fieldAt(root, index);
        if (level + 1 == path.size())
            value = found;
        else if (found.type().value() == od::json_type::object)
            root = found.get_object().value();
        else
            return std::nullopt;
    }
    if (!value)
        return std::nullopt;
    const od::json_type type = value->type().value();
    if (type != od::json_type::object && type != od::json_type::array)
        return std::nullopt;
    return value;
}

AnswerValue AnswerReader::read(Value value)
{
    AnswerValue json;
    const od::json_type type = value.type().value();
    switch (type) {
    case od::json_type::null:
        if (!value.is_null().value())
            throw simdjson::simdjson_error(simdjson::N_ATOM_ERROR);
        json.kind = AnswerValue::Null;
        break;
    case od::json_type::boolean:
        json.kind = AnswerValue::Bool;
        json.boolean = value.get_bool().value();
        break;
    case od::json_type::number:
    case od::json_type::string:
        readScalar(value, type, json);
        break;
    case od::json_type::object:
        json.kind = AnswerValue::Object;
        break;
    case od::json_type::array:
        json.kind = AnswerValue::Array;
        break;
    }
    return json;
}

AnswerReader::Value AnswerReader::fieldAt(Object &object, int index)
{
    object.reset().value();
    int position = 0;
    for (auto field : object) {
        od::field current = take(std::move(field));
        if (position++ == index)
            return current.value();
    }
    throw simdjson::simdjson_error(simdjson::NO_SUCH_FIELD);
}
