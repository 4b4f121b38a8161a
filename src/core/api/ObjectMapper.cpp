#include "core/api/ObjectMapper.h"

#include "core/api/EntityMapping.h"
#include "core/api/PartDigests.h"
#include "core/store/CoreDataManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QSet>
#include <QTime>
#include <QVarLengthArray>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <simdjson.h>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_set>
#ifdef __GLIBC__
#include <malloc.h>
#endif

const char *const ObjectMapper::releasesPath = "m/qz/releases";
const char *const ObjectMapper::contentsPath = "m/qz/contents";

namespace {

using Type = EntityMapping::Type;

// One value on its way into a column. Text is UTF-8: either a view into the parsed answer, which
// outlives the mapping's writes, or a text of its own (converted numbers).
struct Cell {
    enum Kind : quint8 { Null, Integer, Text } kind = Null;
    bool owned = false;
    qint64 integer = 0;
    std::string_view view;
    std::string storage;

    void setView(std::string_view text) { kind = Text, owned = false, view = text; }
    void setText(std::string text) { kind = Text, owned = true, storage = std::move(text); }
    std::string_view str() const { return owned ? std::string_view(storage) : view; }
    QByteArray bytes() const { return QByteArray(str().data(), qsizetype(str().size())); }

    QVariant toVariant() const
    {
        return kind == Integer ? QVariant(integer)
            : kind == Text     ? QVariant(QString::fromUtf8(str().data(), qsizetype(str().size())))
                               : QVariant();
    }
};

bool toInteger(double value, qint64 &out)
{
    // Numbers are whole in every use; a fraction is cut off. Out-of-range values are refused.
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18)
        return false;
    out = qint64(value);
    return true;
}

// An identification number given as text: decimal digits only (blanks around them allowed).
bool parseIdText(const QString &input, qint64 &out)
{
    const QString text = input.trimmed();
    const bool digits = !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    out = digits ? text.toLongLong(&ok) : 0;
    return ok && out > 0;
}

// An identification number given as a JSON number that is not an exact 64-bit integer.
bool parseIdDouble(double number, qint64 &out)
{
    out = 0;
    return number == std::trunc(number) && toInteger(number, out) && out > 0;
}

bool parseNumber(const QString &text, qint64 &out)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    out = trimmed.toLongLong(&ok);
    if (ok)
        return true;
    const double value = trimmed.toDouble(&ok);
    return ok && toInteger(value, out);
}

int digits(const QString &s, int &pos, int count)
{
    if (pos + count > s.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = s.at(pos + i);
        if (!c.isDigit())
            return -1;
        value = value * 10 + c.digitValue();
    }
    pos += count;
    return value;
}

// "+05:30", "+0530", "+05", "-8" after a zone name or alone. Answers the offset in seconds.
bool parseOffset(const QString &s, int pos, int &offset)
{
    if (pos == s.size()) {
        offset = 0;
        return true;
    }
    const QChar sign = s.at(pos);
    if (sign != QLatin1Char('+') && sign != QLatin1Char('-'))
        return false;
    ++pos;
    int start = pos;
    while (pos < s.size() && s.at(pos).isDigit())
        ++pos;
    int hours = 0, minutes = 0;
    const int run = pos - start;
    if (run == 1 || run == 2) {
        hours = s.mid(start, run).toInt();
        if (pos < s.size() && s.at(pos) == QLatin1Char(':')) {
            ++pos;
            if ((minutes = digits(s, pos, 2)) < 0)
                return false;
        }
    } else if (run == 4) {
        hours = s.mid(start, 2).toInt();
        minutes = s.mid(start + 2, 2).toInt();
    } else {
        return false;
    }
    if (pos != s.size() || hours > 23 || minutes > 59)
        return false;
    offset = (hours * 3600 + minutes * 60) * (sign == QLatin1Char('-') ? -1 : 1);
    return true;
}

bool parseZone(const QString &zone, int &offset)
{
    static const struct {
        const char *name;
        int hours;
    } names[] = {{"UTC", 0}, {"GMT", 0}, {"UT", 0}, {"Z", 0},   {"EST", -5}, {"EDT", -4}, {"CST", -6},
                 {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
    for (const auto &name : names) {
        if (zone.startsWith(QLatin1String(name.name))) {
            const int length = int(qstrlen(name.name));
            if (!parseOffset(zone, length, offset))
                continue;
            offset += name.hours * 3600;
            return true;
        }
    }
    return parseOffset(zone, 0, offset);
}

// The answers' date format, "yyyy-MM-dd'T'HH:mm:ssz" read in UTC, and the ISO 8601 forms after
// it: a zone name or offset, "Z", fractional seconds, a blank instead of the "T", or a date alone.
bool parseDate(const QString &input, qint64 &msecs)
{
    const QString s = input.trimmed();
    int pos = 0;
    const int year = digits(s, pos, 4);
    if (year < 0 || pos >= s.size() || s.at(pos++) != QLatin1Char('-'))
        return false;
    const int month = digits(s, pos, 2);
    if (month < 0 || pos >= s.size() || s.at(pos++) != QLatin1Char('-'))
        return false;
    const int day = digits(s, pos, 2);
    const QDate date(year, month, day);
    if (day < 0 || !date.isValid())
        return false;
    QTime time(0, 0);
    int offset = 0;
    if (pos < s.size()) {
        const QChar separator = s.at(pos++);
        if (separator != QLatin1Char('T') && separator != QLatin1Char(' '))
            return false;
        const int hour = digits(s, pos, 2);
        if (hour < 0 || pos >= s.size() || s.at(pos++) != QLatin1Char(':'))
            return false;
        const int minute = digits(s, pos, 2);
        int second = 0, millis = 0;
        if (minute < 0)
            return false;
        if (pos < s.size() && s.at(pos) == QLatin1Char(':')) {
            ++pos;
            if ((second = digits(s, pos, 2)) < 0)
                return false;
            if (pos < s.size() && s.at(pos) == QLatin1Char('.')) {
                ++pos;
                int scale = 100;
                const int start = pos;
                while (pos < s.size() && s.at(pos).isDigit()) {
                    millis += s.at(pos).digitValue() * scale;
                    scale /= 10;
                    ++pos;
                }
                if (pos == start)
                    return false;
            }
        }
        time = QTime(hour, minute, second, millis);
        if (!time.isValid())
            return false;
        if (pos < s.size() && s.at(pos) == QLatin1Char(' '))
            ++pos;
        if (!parseZone(s.mid(pos), offset))
            return false;
    }
    msecs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - qint64(offset) * 1000;
    return true;
}

namespace od = simdjson::ondemand;

// The value of a result, or the result's error thrown (the answer then fails as a whole).
template <class T> T take(simdjson::simdjson_result<T> &&result)
{
    T value;
    if (const simdjson::error_code error = std::move(result).get(value))
        throw simdjson::simdjson_error(error);
    return value;
}

// A JSON scalar as read from the answer; lists and objects are only told apart.
struct Json {
    // Unreadable: a value the answer spells well but that cannot be held (see readScalar).
    enum Kind : quint8 { Missing, Null, Bool, Integer, Double, String, Unreadable, Object, Array } kind = Missing;
    bool boolean = false;
    qint64 integer = 0;
    double number = 0;
    std::string_view text; // in the parser's string buffer, valid for the whole mapping

    bool isNumber() const { return kind == Integer || kind == Double; }
    double toDouble() const { return kind == Integer ? double(integer) : number; }
    QString toQString() const { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
};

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

// Reads a number or a text. An integer within 64 bits is read exactly, any other number as a
// double. What the answer spells well but cannot be held — an integer beyond 64 bits, a number
// beyond a double's range (18446744073709551617, 1e400), a text with an unpaired surrogate
// ("\ud800") — is Unreadable: one such value costs its object or attribute, not the whole
// answer. A malformed one throws.
void readScalar(od::value &value, od::json_type type, Json &json)
{
    simdjson::error_code error = simdjson::SUCCESS;
    if (type == od::json_type::string) {
        json.kind = Json::String;
        error = value.get_string().get(json.text);
    } else {
        od::number_type number = od::number_type::floating_point_number;
        error = value.get_number_type().get(number);
        if (!error && number == od::number_type::signed_integer) {
            int64_t integer = 0;
            json.kind = Json::Integer;
            error = value.get_int64().get(integer);
            json.integer = integer;
        } else if (!error && number == od::number_type::unsigned_integer) {
            error = simdjson::INCORRECT_TYPE; // 2^63 and above: beyond every id and number column
        } else if (!error) {
            json.kind = Json::Double;
            error = value.get_double().get(json.number);
        }
    }
    if (!error)
        return;
    const std::string_view token = value.raw_json_token();
    if (!(type == od::json_type::string ? isJsonString(token) : isJsonNumber(token)))
        throw simdjson::simdjson_error(error);
    json = Json();
    json.kind = Json::Unreadable;
}

// Reads a value of the answer. Scalars are read whole (a malformed one throws, and the answer
// fails); of a list or an object only its kind is noted, and it is skipped unless mapped.
Json read(od::value value)
{
    Json json;
    const od::json_type type = value.type().value();
    switch (type) {
    case od::json_type::null:
        if (!value.is_null().value())
            throw simdjson::simdjson_error(simdjson::N_ATOM_ERROR);
        json.kind = Json::Null;
        break;
    case od::json_type::boolean:
        json.kind = Json::Bool;
        json.boolean = value.get_bool().value();
        break;
    case od::json_type::number:
    case od::json_type::string:
        readScalar(value, type, json);
        break;
    case od::json_type::object:
        json.kind = Json::Object;
        break;
    case od::json_type::array:
        json.kind = Json::Array;
        break;
    }
    return json;
}

// A JSON number as a whole number: exactly when the answer wrote an integer that fits in 64 bits
// (going through a double would round ids above 2^53 onto their neighbours), otherwise cut.
bool wholeNumber(const Json &value, qint64 &out)
{
    if (value.kind == Json::Integer) {
        out = value.integer;
        return true;
    }
    return toInteger(value.toDouble(), out);
}

// An identification number: a positive whole number within 64 bits, as a JSON number or as
// decimal digits. Rounding, wrapping or reading `true` as 1 would take it for another object, so
// a fraction, zero, a negative, a number beyond 64 bits, `true` or other text identifies nothing.
bool parseId(const Json &value, qint64 &out)
{
    out = 0;
    switch (value.kind) {
    case Json::Integer:
        out = value.integer;
        return out > 0;
    case Json::Double:
        return parseIdDouble(value.number, out);
    case Json::String:
        return parseIdText(value.toQString(), out);
    default: // unreadable, true, false, null, lists and objects
        return false;
    }
}

std::string numberText(const Json &value)
{
    if (value.kind == Json::Integer)
        return std::to_string(value.integer);
    const double number = value.toDouble();
    qint64 whole = 0;
    if (number == std::trunc(number) && std::fabs(number) < 9.0e15 && toInteger(number, whole))
        return std::to_string(whole);
    return QString::number(number, 'g', QLocale::FloatingPointShortest).toStdString();
}

// Converts a JSON value that is neither missing nor null to the attribute's type. Answers false
// for a value of a kind that cannot become that type (an object where text is due, "abc" for a
// number); the caller then treats the key as missing.
bool convert(const Json &value, Type type, Cell &out)
{
    switch (type) {
    case Type::Text:
        if (value.kind == Json::String)
            out.setView(value.text);
        else if (value.isNumber())
            out.setText(numberText(value));
        else if (value.kind == Json::Bool)
            out.setText(value.boolean ? "1" : "0");
        else
            return false;
        return true;
    case Type::Number:
        out.kind = Cell::Integer;
        if (value.isNumber())
            return wholeNumber(value, out.integer);
        if (value.kind == Json::String)
            return parseNumber(value.toQString(), out.integer);
        if (value.kind == Json::Bool) {
            out.integer = value.boolean ? 1 : 0;
            return true;
        }
        return false;
    case Type::Id:
        out.kind = Cell::Integer;
        return parseId(value, out.integer);
    case Type::IdText: {
        qint64 id = 0;
        if (!parseId(value, id))
            return false;
        out.setText(std::to_string(id));
        return true;
    }
    case Type::Date:
        out.kind = Cell::Integer;
        if (value.kind == Json::String)
            return parseDate(value.toQString(), out.integer);
        if (value.isNumber()) // seconds since 1970
            return toInteger(value.toDouble() * 1000.0, out.integer);
        return false;
    }
    return false;
}

// The value of the object's field number `index` (0 first), read again from the object's start.
od::value fieldAt(od::object &object, int index)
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

// The index of the last field named `key` (the last one holds, as when the answer is read into
// a map), or -1.
int lastIndexOf(od::object &object, std::string_view key)
{
    object.reset().value();
    int found = -1, position = 0;
    for (auto field : object) {
        if (take(std::move(field)).key().unsafe_is_equal(key))
            found = position;
        ++position;
    }
    return found;
}


void bindCell(sqlite3_stmt *statement, int index, const Cell &cell)
{
    switch (cell.kind) {
    case Cell::Null:
        sqlite3_bind_null(statement, index);
        break;
    case Cell::Integer:
        sqlite3_bind_int64(statement, index, cell.integer);
        break;
    case Cell::Text: {
        // The text lives in the parsed answer or in the cell until the statement has run.
        const std::string_view text = cell.str();
        sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
    }
    }
}

// Whether a column of the current row holds the cell's value, of the same kind.
bool columnHolds(sqlite3_stmt *statement, int column, const Cell &cell)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return cell.kind == Cell::Integer && sqlite3_column_int64(statement, column) == cell.integer;
    case SQLITE_TEXT: {
        if (cell.kind != Cell::Text)
            return false;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return std::string_view(text, size_t(sqlite3_column_bytes(statement, column))) == cell.str();
    }
    default:
        return false;
    }
}

std::string quoted(const char *name)
{
    return std::string("\"") + name + '"';
}

enum StatementKind : quint64 { kUpsert, kUnlink, kLink, kLinks, kDigest, kAnyLink };

quint64 statementKey(int entity, StatementKind kind, quint64 detail)
{
    return (quint64(entity) << 48) | (quint64(kind) << 40) | detail;
}

// A key as text, the same for the number 7 and the text "7".
std::string textOf(const Cell &cell)
{
    return cell.kind == Cell::Integer ? std::to_string(cell.integer) : std::string(cell.str());
}

// The JSON keys of each mapping in slot order: identification, attributes, relationships.
const QList<std::vector<std::string>> &slotKeys()
{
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

constexpr int kMaxSlots = 32;

// One answer's mapping inside the writer's transaction.
class MappingRun {
public:
    MappingRun(CoreDataManager::Writer &writer, MappingResult &result, bool mayPass)
        : writer_(writer), result_(result), mappings_(EntityMapping::all()), keys_(slotKeys()), parts_(writer, mayPass)
    {
    }

    PartDigests &parts() { return parts_; }

    // Maps one object and everything under it; answers its identification value, or nothing
    // when the object has none (it is then left out, with everything under it).
    std::optional<Cell> map(int entity, od::object object, const Cell *scope)
    {
        const EntityMapping &mapping = mappings_[entity];
        const int attributeCount = int(mapping.attributes.size());
        const int relationshipCount = int(mapping.relationships.size());
        Q_ASSERT(1 + attributeCount + relationshipCount <= kMaxSlots);

        // One pass over the object reads the identification and the attributes and notes where
        // the relationships are; a key given twice: the last one holds.
        Json values[kMaxSlots];
        int positions[kMaxSlots];
        const std::vector<std::string> &keys = keys_[entity];
        int position = 0;
        for (auto field : object) {
            od::field current = take(std::move(field));
            for (size_t slot = 0; slot < keys.size(); ++slot) {
                if (current.key().unsafe_is_equal(keys[slot])) {
                    values[slot] = read(current.value());
                    positions[slot] = position;
                    break;
                }
            }
            ++position;
        }
        auto attributeSlot = [](int i) { return 1 + i; };
        auto relationshipSlot = [&](int r) { return 1 + attributeCount + r; };

        Cell key;
        if (values[0].kind == Json::Missing || values[0].kind == Json::Null
            || !convert(values[0], mapping.identification.type, key) || (key.kind == Cell::Text && key.str().empty())
            || (mapping.scopeColumn && !scope)) {
            if (values[0].kind == Json::Unreadable)
                QV_LOG("Left out an object of %s: its identification cannot be read", mapping.entity);
            ++result_.skippedCount;
            return std::nullopt;
        }

        // An object that is a part of its own: passed over when its JSON is as when it was last
        // mapped, else mapped with the rows it writes noted.
        const bool isPart = mapping.keepsDigests && !mapping.scopeColumn && !parts_.inPart();
        const PartDigests::Counts before{result_.mappedCount, result_.skippedCount};
        if (isPart) {
            object.reset().value();
            const std::string_view json = take(object.raw_json());
            const QByteArray digest = PartDigests::digestOf(json);
            const std::string keyText = textOf(key);
            if (const auto counts = parts_.pass(mapping.entity, keyText, digest)) {
                result_.mappedCount += counts->mapped;
                result_.skippedCount += counts->skipped;
                Cell owned;
                owned.kind = key.kind;
                owned.integer = key.integer;
                if (key.kind == Cell::Text)
                    owned.setText(std::string(key.str()));
                return owned;
            }
            parts_.begin(mapping.entity, keyText, digest);
        }

        QVarLengthArray<Cell, 16> cells(attributeCount + relationshipCount);
        quint64 present = 0; // bit i: cell i is written
        for (int i = 0; i < attributeCount; ++i) {
            const Json &value = values[attributeSlot(i)];
            if (value.kind == Json::Null
                || (value.kind != Json::Missing && convert(value, mapping.attributes[i].type, cells[i])))
                present |= 1ull << i;
            else if (mapping.resetsMissing)
                present |= 1ull << i, cells[i] = Cell();
            // otherwise the stored value stays
        }
        for (int r = 0; r < relationshipCount; ++r) {
            const EntityMapping::Relationship &relationship = mapping.relationships[r];
            if (relationship.toMany)
                continue;
            const int bit = attributeCount + r;
            const int slot = relationshipSlot(r);
            std::optional<Cell> child;
            if (values[slot].kind == Json::Object) {
                child = map(relationship.target, fieldAt(object, positions[slot]).get_object().value(), &key);
            } else if (values[slot].kind == Json::Array) {
                // A one-element list where one object is due: every object is stored, the first linked.
                mapEach(relationship.target, fieldAt(object, positions[slot]), &key, [&](const Cell &mapped) {
                    if (!child)
                        child = mapped;
                });
            }
            if (child)
                present |= 1ull << bit, cells[bit] = *child;
            else if (values[slot].kind == Json::Null || mapping.resetsMissing)
                present |= 1ull << bit, cells[bit] = Cell();
        }
        upsert(entity, key, scope, cells.data(), present);

        for (int r = 0; r < relationshipCount; ++r) {
            const EntityMapping::Relationship &relationship = mapping.relationships[r];
            if (!relationship.toMany)
                continue;
            const Json &value = values[relationshipSlot(r)];
            QVarLengthArray<Cell, 32> children;
            if (value.kind == Json::Array || value.kind == Json::Object)
                mapEach(relationship.target, fieldAt(object, positions[relationshipSlot(r)]), &key,
                        [&](const Cell &child) { children.append(child); });
            else if (value.kind != Json::Null && !mapping.resetsMissing)
                continue; // missing or of no usable kind: the links stay
            relink(entity, r, key, children);
        }
        ++result_.mappedCount;
        if (isPart)
            parts_.end({result_.mappedCount - before.mapped, result_.skippedCount - before.skipped});
        return key;
    }

    // Maps an object, or each object of a list (other elements are passed over), and hands on
    // the identification of each one mapped.
    template <class Found> void mapEach(int entity, od::value value, const Cell *scope, Found &&found)
    {
        if (value.type().value() == od::json_type::object) {
            if (auto key = map(entity, value.get_object().value(), scope))
                found(*key);
            return;
        }
        od::array list = take(value.get_array());
        for (auto element : list) {
            od::value item = take(std::move(element));
            if (item.type().value() == od::json_type::object)
                if (auto key = map(entity, item.get_object().value(), scope))
                    found(*key);
        }
    }

private:
    // Inserts the row, or updates it when one of its written values differs from what is stored:
    // an unchanged row is not written again.
    void upsert(int entity, const Cell &key, const Cell *scope, const Cell *cells, quint64 present)
    {
        const EntityMapping &mapping = mappings_[entity];
        sqlite3_stmt *statement = writer_.statement(statementKey(entity, kUpsert, present), [&] {
            std::string columns, values, updates, differs, keys;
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
            for (int i = 0; i < mapping.attributes.size(); ++i)
                if (present & (1ull << i))
                    add(mapping.attributes[i].column);
            for (int r = 0; r < mapping.relationships.size(); ++r)
                if (present & (1ull << (mapping.attributes.size() + r)))
                    add(mapping.relationships[r].column);
            return "INSERT INTO " + quoted(mapping.entity) + "(" + columns + ") VALUES(" + values + ") ON CONFLICT("
                + keys + ") DO "
                + (updates.empty() ? std::string("NOTHING") : "UPDATE SET " + updates + " WHERE " + differs);
        });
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
        const std::string scopeText = mapping.scopeColumn && scope ? textOf(*scope) : std::string();
        parts_.touch(PartDigests::rowId(mapping.entity, scopeText, textOf(key)));
    }

    // Sets a to-many relationship to exactly `children`, in their order; a child listed twice
    // keeps its first place. Unlinked children stay stored. Links that are already so stay
    // untouched.
    void relink(int entity, int relationshipIndex, const Cell &key, const QVarLengthArray<Cell, 32> &children)
    {
        const EntityMapping::Relationship &relationship = mappings_[entity].relationships[relationshipIndex];

        // Each child once, at the position of its first listing (lists are short: a scan of
        // the ones kept serves up to a few dozen; a set beyond).
        QVarLengthArray<int, 32> firsts;
        QSet<qint64> seenNumbers;
        QSet<QByteArray> seenTexts;
        const bool small = children.size() <= 64;
        for (int position = 0; position < children.size(); ++position) {
            const Cell &child = children[position];
            bool isNew;
            if (small)
                isNew = std::none_of(firsts.cbegin(), firsts.cend(), [&](int kept) {
                    const Cell &other = children[kept];
                    return other.kind == child.kind
                        && (child.kind == Cell::Integer ? other.integer == child.integer : other.str() == child.str());
                });
            else if (child.kind == Cell::Integer)
                isNew = !seenNumbers.contains(child.integer) && (seenNumbers.insert(child.integer), true);
            else
                isNew = !seenTexts.contains(child.bytes()) && (seenTexts.insert(child.bytes()), true);
            if (isNew)
                firsts.append(position);
        }

        bool same = true;
        int row = 0;
        if (mayHaveLinks(entity, relationshipIndex, key)) {
            sqlite3_stmt *stored = writer_.statement(statementKey(entity, kLinks, relationshipIndex), [&] {
                return "SELECT " + quoted(relationship.childColumn) + ", position FROM "
                    + quoted(relationship.joinTable) + " WHERE " + quoted(relationship.parentColumn)
                    + " = ? ORDER BY position";
            });
            bindCell(stored, 1, key);
            int rc;
            while ((rc = sqlite3_step(stored)) == SQLITE_ROW) {
                if (row >= firsts.size() || sqlite3_column_int64(stored, 1) != firsts[row]
                    || !columnHolds(stored, 0, children[firsts[row]])) {
                    same = false;
                    break;
                }
                ++row;
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                writer_.fail(stored, rc);
            sqlite3_reset(stored);
        }
        if (same && row == firsts.size())
            return;

        if (row > 0 || !same) { // links are stored (none for a parent new to the store)
            sqlite3_stmt *unlink = writer_.statement(statementKey(entity, kUnlink, relationshipIndex), [&] {
                return "DELETE FROM " + quoted(relationship.joinTable) + " WHERE "
                    + quoted(relationship.parentColumn) + " = ?";
            });
            bindCell(unlink, 1, key);
            writer_.run(unlink);
        }
        if (firsts.isEmpty())
            return;
        // Several links to a statement: most of a statement's cost is its own, not its rows'.
        constexpr int kLinksPerStatement = 16;
        for (int done = 0; done < firsts.size(); done += kLinksPerStatement) {
            const int count = std::min<int>(kLinksPerStatement, int(firsts.size()) - done);
            sqlite3_stmt *link = writer_.statement(statementKey(entity, kLink, quint64(relationshipIndex) << 8 | count),
                                                   [&] {
                std::string sql = "INSERT INTO " + quoted(relationship.joinTable) + "("
                    + quoted(relationship.parentColumn) + ", " + quoted(relationship.childColumn) + ", position) VALUES";
                for (int i = 0; i < count; ++i)
                    sql += i ? ", (?, ?, ?)" : " (?, ?, ?)";
                return sql;
            });
            for (int i = 0; i < count; ++i) {
                const int position = firsts[done + i];
                bindCell(link, 3 * i + 1, key);
                bindCell(link, 3 * i + 2, children[position]);
                sqlite3_bind_int(link, 3 * i + 3, position);
            }
            writer_.run(link);
        }
    }

    // Whether the parent may have stored links of this relationship. A join table that was empty
    // when the run first came to it has only the links this run wrote: the first sync into an
    // empty store reads nothing back.
    bool mayHaveLinks(int entity, int relationshipIndex, const Cell &key)
    {
        const quint64 relationship = statementKey(entity, kLinks, relationshipIndex);
        auto startedEmpty = joinStartedEmpty_.constFind(relationship);
        if (startedEmpty == joinStartedEmpty_.cend()) {
            const EntityMapping::Relationship &r = mappings_[entity].relationships[relationshipIndex];
            sqlite3_stmt *any = writer_.statement(statementKey(entity, kAnyLink, relationshipIndex), [&] {
                return "SELECT 1 FROM " + quoted(r.joinTable) + " LIMIT 1";
            });
            const int rc = sqlite3_step(any);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                writer_.fail(any, rc);
            sqlite3_reset(any);
            startedEmpty = joinStartedEmpty_.insert(relationship, rc == SQLITE_DONE);
        }
        if (!*startedEmpty)
            return true;
        // A parent listed again in this run has the links written the first time.
        return !linkedParents_.insert(std::to_string(relationship) + ' ' + textOf(key)).second;
    }

    CoreDataManager::Writer &writer_;
    MappingResult &result_;
    const QList<EntityMapping> &mappings_;
    const QList<std::vector<std::string>> &keys_;
    PartDigests parts_;
    QHash<quint64, bool> joinStartedEmpty_;          // per relationship
    std::unordered_set<std::string> linkedParents_; // relationship and parent, linked in this run
};

MappingResult failed(const QString &error)
{
    MappingResult result;
    result.error = error;
    return result;
}

// What identifies a request's mapping for its digest: the path and the rule deciding each key path.
QString requestKey(const QString &path, const QList<ResponseRule> &deciding)
{
    QString key = path;
    for (const ResponseRule &rule : deciding)
        key += QLatin1Char(' ') + rule.keyPath + QLatin1Char('=') + rule.entity;
    return key;
}

QByteArray objectsText(const QVariantList &objects)
{
    return QJsonDocument(QJsonArray::fromVariantList(objects)).toJson(QJsonDocument::Compact);
}

QVariantList objectsFrom(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).array().toVariantList();
}

// Hands the heap's free pages back to the system: a large answer's buffers would otherwise
// stay resident until the process ends.
void returnFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The whole answer is walked once before anything is written: its structure must be whole and
// nothing but blanks may follow it.
void checkWhole(od::document &document, std::string_view input)
{
    const std::string_view root = take(take(document.get_object()).raw_json());
    for (size_t i = size_t(root.data() + root.size() - input.data()); i < input.size(); ++i)
        if (input[i] != ' ' && input[i] != '\t' && input[i] != '\n' && input[i] != '\r')
            throw simdjson::simdjson_error(simdjson::TRAILING_CONTENT);
    document.rewind();
}

// Maps the content of each deciding rule's key path; answers false (with `error`) when the
// answer is malformed or has nothing to map.
bool mapRules(od::document &document, const QList<ResponseRule> &deciding, MappingRun &run, MappingResult &result,
              QString &error)
{
    bool mapped = false;
    try {
        for (const ResponseRule &rule : deciding) {
            const int entity = EntityMapping::indexOf(rule.entity);
            if (entity < 0)
                continue;
            document.rewind();
            od::object root = document.get_object().value();
            std::optional<od::value> value;
            const QStringList path = rule.keyPath.split(QLatin1Char('.'));
            for (int level = 0; level < path.size(); ++level) {
                const std::string key = path[level].toStdString();
                const int index = lastIndexOf(root, key);
                if (index < 0)
                    break;
                od::value found = fieldAt(root, index);
                if (level + 1 == path.size())
                    value = found;
                else if (found.type().value() == od::json_type::object)
                    root = found.get_object().value();
                else
                    break;
            }
            if (!value)
                continue;
            const od::json_type type = value->type().value();
            if (type != od::json_type::object && type != od::json_type::array)
                continue;
            mapped = true;
            result.entity = QLatin1String(EntityMapping::all()[entity].entity);
            run.mapEach(entity, *value, nullptr, [&](const Cell &key) { result.objects.append(key.toVariant()); });
        }
    } catch (const simdjson::simdjson_error &e) {
        error = QStringLiteral("answer is no JSON: ") + QLatin1String(e.what());
        return false;
    }
    if (!mapped)
        error = QStringLiteral("nothing to map in the answer");
    return mapped;
}

// Parses and writes the answer. The parser's buffers go when this returns.
void mapParsed(CoreDataManager &store, const QByteArray &json, const QList<ResponseRule> &deciding,
               const QString &request, const QByteArray &digest, MappingResult &result)
{
    od::parser parser;
    // The parser reads up to SIMDJSON_PADDING bytes past the end: the answer's own spare capacity
    // serves when there is enough, otherwise it is copied.
    // (Space before the data, after a cut at the front, does not count.)
    const qsizetype spare = const_cast<QByteArray &>(json).data_ptr().freeSpaceAtEnd();
    std::optional<simdjson::padded_string> copy;
    simdjson::padded_string_view input(json.constData(), size_t(json.size()), size_t(json.size() + spare));
    if (spare < qsizetype(simdjson::SIMDJSON_PADDING)) {
        copy.emplace(json.constData(), size_t(json.size()));
        input = simdjson::padded_string_view(*copy);
    }
    od::document document;
    try {
        document = parser.iterate(input).value();
        if (document.type().value() != od::json_type::object) {
            result = failed(QStringLiteral("answer is no JSON object"));
            return;
        }
        checkWhole(document, input);
    } catch (const simdjson::simdjson_error &e) {
        result = failed(QStringLiteral("answer is no JSON: ") + QLatin1String(e.what()));
        return;
    }

    // Unchanged parts are passed over, unless that proves inconsistent (a part passed over shares
    // rows with one that changed): then that transaction is rolled back and the answer mapped
    // again, whole.
    QString error;
    bool committed = false;
    for (const bool mayPass : {true, false}) {
        bool inconsistent = false;
        error.clear();
        committed = store.write([&](CoreDataManager::Writer &writer) {
            sqlite3 *db = writer.db().getHandle();
            const qint64 changesBefore = sqlite3_total_changes64(db);
            result = MappingResult();
            MappingRun run(writer, result, mayPass);
            if (!mapRules(document, deciding, run, result, error))
                return false;
            if (mayPass && !run.parts().consistent()) {
                inconsistent = true;
                return false;
            }
            // The content's rows only: the digests kept below are bookkeeping.
            result.changedRows = sqlite3_total_changes64(db) - changesBefore;
            run.parts().save();
            if (!digest.isEmpty()) {
                sqlite3_stmt *record = writer.statement(statementKey(0, kDigest, 0), [] {
                    return std::string("INSERT OR REPLACE INTO AnswerDigests(request, digest, entity, objects)"
                                       " VALUES(?, ?, ?, ?)");
                });
                const QByteArray requestText = request.toUtf8(), entityText = result.entity.toUtf8(),
                                 objects = objectsText(result.objects);
                sqlite3_bind_text64(record, 1, requestText.constData(), requestText.size(), SQLITE_STATIC,
                                    SQLITE_UTF8);
                sqlite3_bind_blob64(record, 2, digest.constData(), digest.size(), SQLITE_STATIC);
                sqlite3_bind_text64(record, 3, entityText.constData(), entityText.size(), SQLITE_STATIC,
                                    SQLITE_UTF8);
                sqlite3_bind_text64(record, 4, objects.constData(), objects.size(), SQLITE_STATIC, SQLITE_UTF8);
                writer.run(record);
            }
            return true;
        }, &error);
        if (!inconsistent)
            break;
        QV_LOG("Parts passed over share rows with changed ones; mapping the answer whole");
    }
    if (committed) {
        result.success = true;
    } else {
        const QString entity = result.entity;
        result = failed(error.startsWith(QLatin1String("answer is no JSON")) || error.startsWith(QLatin1String("nothing"))
                            ? error
                            : QStringLiteral("save failed: ") + error);
        result.entity = entity;
    }
}

} // namespace

ObjectMapper::ObjectMapper(std::shared_ptr<CoreDataManager> store)
    : store_(std::move(store))
{
}

ObjectMapper::ObjectMapper()
    : ObjectMapper(CoreDataManager::sharedInstance())
{
}

const QList<ResponseRule> &ObjectMapper::responseRules()
{
    static const QList<ResponseRule> rules{
        {QLatin1String(releasesPath), QStringLiteral("releases"), 200, 299, QStringLiteral("Programs")},
        responseDescriptorGrips(),
        responseDescriptorMovements(),
    };
    return rules;
}

ResponseRule ObjectMapper::responseDescriptorGrips()
{
    return {QLatin1String(contentsPath), QStringLiteral("content"), 200, 299, QStringLiteral("Grips")};
}

ResponseRule ObjectMapper::responseDescriptorMovements()
{
    return {QLatin1String(contentsPath), QStringLiteral("content"), 200, 299, QStringLiteral("Movements")};
}

std::optional<qint64> ObjectMapper::idOf(const QJsonValue &value)
{
    qint64 id = 0;
    bool ok = false;
    if (value.isDouble()) {
        const QVariant exact = value.toVariant();
        ok = exact.typeId() == QMetaType::LongLong ? (id = exact.toLongLong()) > 0 : parseIdDouble(value.toDouble(), id);
    } else if (value.isString()) {
        ok = parseIdText(value.toString(), id);
    }
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QList<ResponseRule> ObjectMapper::contentsRules(const QString &type)
{
    QList<ResponseRule> rules = responseRules();
    rules.append(type == QLatin1String("grip") ? responseDescriptorGrips() : responseDescriptorMovements());
    return rules;
}

MappingResult ObjectMapper::mapResponse(const QString &path, int status, const QByteArray &json,
                                        const QList<ResponseRule> &rules) const
{
    QString bare = path.section(QLatin1Char('?'), 0, 0);
    while (bare.startsWith(QLatin1Char('/')))
        bare.remove(0, 1);

    // For each key path the last applicable rule decides.
    QList<ResponseRule> deciding;
    for (const ResponseRule &rule : rules) {
        if (!rule.applies(bare, status))
            continue;
        auto same = std::find_if(deciding.begin(), deciding.end(),
                                 [&](const ResponseRule &r) { return r.keyPath == rule.keyPath; });
        if (same != deciding.end())
            *same = rule;
        else
            deciding.append(rule);
    }
    MappingResult result;
    if (deciding.isEmpty())
        result = failed(QStringLiteral("no response rule for %1 with status %2").arg(bare).arg(status));
    else if (json.trimmed().isEmpty())
        result = failed(QStringLiteral("empty answer"));
    else if (!store_)
        result = failed(QStringLiteral("no store"));

    if (result.error.isEmpty()) {
        // The same bytes as the last answer of this request that was mapped and committed would
        // write nothing new: answer what that mapping answered. Any other write to the store
        // forgets the digests.
        const QString request = requestKey(bare, deciding);
        const QByteArray digest = PartDigests::digestOf(std::string_view(json.constData(), size_t(json.size())));
        const std::optional<CoreDataManager::MappedAnswer> last = store_->mappedAnswer(request);
        if (last && !digest.isEmpty() && last->digest == digest) {
            result.success = true;
            result.unchanged = true;
            result.entity = last->entity;
            result.objects = objectsFrom(last->objects);
            return result;
        }
        mapParsed(*store_, json, deciding, request, digest, result);
        returnFreeMemory();
    }
    if (!result.success)
        QV_LOG("Mapping of %s failed: %s", qPrintable(bare), qPrintable(result.error));
    return result;
}

MappingResult ObjectMapper::mapReleases(const QByteArray &json, int status) const
{
    return mapResponse(QLatin1String(releasesPath), status, json, responseRules());
}

MappingResult ObjectMapper::mapContents(const QByteArray &json, const QString &type, int status) const
{
    return mapResponse(QLatin1String(contentsPath), status, json, contentsRules(type));
}

void ObjectMapper::mapResponseAsync(const QString &path, int status, const QByteArray &json,
                                    const QList<ResponseRule> &rules, QObject *context, Callback done) const
{
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    const ObjectMapper self = *this; // keeps the store alive until the work is done
    platform::Dispatch::background([self, path, status, json, rules, guard, guarded, done = std::move(done)] {
        const MappingResult result = self.mapResponse(path, status, json, rules);
        platform::Dispatch::mainAsync([result, guard, guarded, done] {
            if (guarded && !guard)
                return;
            if (done)
                done(result);
        });
    });
}

void ObjectMapper::mapReleasesAsync(const QByteArray &json, QObject *context, Callback done, int status) const
{
    mapResponseAsync(QLatin1String(releasesPath), status, json, responseRules(), context, std::move(done));
}

void ObjectMapper::mapContentsAsync(const QByteArray &json, const QString &type, QObject *context, Callback done,
                                    int status) const
{
    mapResponseAsync(QLatin1String(contentsPath), status, json, contentsRules(type), context, std::move(done));
}
