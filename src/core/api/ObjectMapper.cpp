#include "core/api/ObjectMapper.h"

#include "core/api/EntityMapping.h"
#include "core/store/CoreDataManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTime>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

const char *const ObjectMapper::releasesPath = "m/qz/releases";
const char *const ObjectMapper::contentsPath = "m/qz/contents";

namespace {

using Type = EntityMapping::Type;

// One value on its way into a column.
struct Cell {
    enum Kind : quint8 { Null, Integer, Text } kind = Null;
    qint64 integer = 0;
    QString text;

    QVariant toVariant() const
    {
        return kind == Integer ? QVariant(integer) : kind == Text ? QVariant(text) : QVariant();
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

// A JSON number as a whole number: exactly when the answer wrote an integer that fits in 64 bits
// (going through a double would round ids above 2^53 onto their neighbours), otherwise cut.
bool wholeNumber(const QJsonValue &value, qint64 &out)
{
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong) {
        out = number.toLongLong();
        return true;
    }
    return toInteger(value.toDouble(), out);
}

// An identification number: a positive whole number within 64 bits, as a JSON number or as
// decimal digits. Rounding, wrapping or reading `true` as 1 would take it for another object, so
// a fraction, zero, a negative, a number beyond 64 bits, `true` or other text identifies nothing.
bool parseId(const QJsonValue &value, qint64 &out)
{
    out = 0;
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number != std::trunc(number) || !wholeNumber(value, out))
            return false;
    } else if (value.isString()) {
        const QString text = value.toString().trimmed();
        const bool digits = !text.isEmpty()
            && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool ok = false;
        out = digits ? text.toLongLong(&ok) : 0;
        if (!ok)
            return false;
    }
    return out > 0;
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

QString numberText(const QJsonValue &json)
{
    const QVariant exact = json.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return QString::number(exact.toLongLong());
    const double value = json.toDouble();
    qint64 whole = 0;
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15 && toInteger(value, whole))
        return QString::number(whole);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Converts a JSON value that is neither missing nor null to the attribute's type. Answers false
// for a value of a kind that cannot become that type (an object where text is due, "abc" for a
// number); the caller then treats the key as missing.
bool convert(const QJsonValue &value, Type type, Cell &out)
{
    switch (type) {
    case Type::Text:
        out.kind = Cell::Text;
        if (value.isString())
            out.text = value.toString();
        else if (value.isDouble())
            out.text = numberText(value);
        else if (value.isBool())
            out.text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        else
            return false;
        return true;
    case Type::Number:
        out.kind = Cell::Integer;
        if (value.isDouble())
            return wholeNumber(value, out.integer);
        if (value.isString())
            return parseNumber(value.toString(), out.integer);
        if (value.isBool()) {
            out.integer = value.toBool() ? 1 : 0;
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
        out.kind = Cell::Text;
        out.text = QString::number(id);
        return true;
    }
    case Type::Date:
        out.kind = Cell::Integer;
        if (value.isString())
            return parseDate(value.toString(), out.integer);
        if (value.isDouble()) { // seconds since 1970
            qint64 seconds = 0;
            if (!toInteger(value.toDouble() * 1000.0, seconds))
                return false;
            out.integer = seconds;
            return true;
        }
        return false;
    }
    return false;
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
    case Cell::Text:
        sqlite3_bind_text16(statement, index, cell.text.utf16(), int(cell.text.size() * 2), SQLITE_TRANSIENT);
        break;
    }
}

std::string quoted(const char *name)
{
    return std::string("\"") + name + '"';
}

enum StatementKind : quint64 { kUpsert, kUnlink, kLink };

quint64 statementKey(int entity, StatementKind kind, quint64 detail)
{
    return (quint64(entity) << 48) | (quint64(kind) << 40) | detail;
}

// One answer's mapping inside the writer's transaction.
class MappingRun {
public:
    MappingRun(CoreDataManager::Writer &writer, MappingResult &result)
        : writer_(writer), result_(result), mappings_(EntityMapping::all())
    {
    }

    // Maps one object and everything under it; answers its identification value, or nothing
    // when the object has none (it is then left out, with everything under it).
    std::optional<Cell> map(int entity, const QJsonObject &object, const Cell *scope)
    {
        const EntityMapping &mapping = mappings_[entity];
        Cell key;
        const QJsonValue id = object.value(mapping.identification.jsonKey);
        if (id.isUndefined() || id.isNull() || !convert(id, mapping.identification.type, key)
            || (key.kind == Cell::Text && key.text.isEmpty()) || (mapping.scopeColumn && !scope)) {
            ++result_.skippedCount;
            return std::nullopt;
        }

        const int attributeCount = int(mapping.attributes.size());
        QVarLengthArray<Cell, 16> cells(attributeCount + mapping.relationships.size());
        quint64 present = 0; // bit i: cell i is written
        for (int i = 0; i < attributeCount; ++i) {
            const EntityMapping::Attribute &attribute = mapping.attributes[i];
            const QJsonValue value = object.value(attribute.jsonKey);
            if (value.isNull() || (!value.isUndefined() && convert(value, attribute.type, cells[i])))
                present |= 1ull << i;
            else if (mapping.resetsMissing)
                present |= 1ull << i, cells[i] = Cell();
            // otherwise the stored value stays
        }
        for (int r = 0; r < mapping.relationships.size(); ++r) {
            const EntityMapping::Relationship &relationship = mapping.relationships[r];
            if (relationship.toMany)
                continue;
            const int bit = attributeCount + r;
            const QJsonValue value = object.value(relationship.jsonKey);
            std::optional<Cell> child;
            if (value.isObject()) {
                child = map(relationship.target, value.toObject(), &key);
            } else if (value.isArray()) {
                // A one-element list where one object is due: every object is stored, the first linked.
                const QJsonArray array = value.toArray();
                for (const QJsonValue element : array)
                    if (element.isObject())
                        if (auto mapped = map(relationship.target, element.toObject(), &key); mapped && !child)
                            child = mapped;
            }
            if (child)
                present |= 1ull << bit, cells[bit] = *child;
            else if (value.isNull() || mapping.resetsMissing)
                present |= 1ull << bit, cells[bit] = Cell();
        }
        upsert(entity, key, scope, cells.data(), present);

        for (int r = 0; r < mapping.relationships.size(); ++r) {
            const EntityMapping::Relationship &relationship = mapping.relationships[r];
            if (!relationship.toMany)
                continue;
            const QJsonValue value = object.value(relationship.jsonKey);
            QVarLengthArray<Cell, 32> children;
            if (value.isArray()) {
                const QJsonArray array = value.toArray();
                for (const QJsonValue element : array)
                    if (element.isObject())
                        if (auto child = map(relationship.target, element.toObject(), &key))
                            children.append(*child);
            } else if (value.isObject()) {
                if (auto child = map(relationship.target, value.toObject(), &key))
                    children.append(*child);
            } else if (!value.isNull() && !mapping.resetsMissing) {
                continue; // missing or of no usable kind: the links stay
            }
            relink(entity, r, key, children);
        }
        ++result_.mappedCount;
        return key;
    }

private:
    void upsert(int entity, const Cell &key, const Cell *scope, const Cell *cells, quint64 present)
    {
        const EntityMapping &mapping = mappings_[entity];
        sqlite3_stmt *statement = writer_.statement(statementKey(entity, kUpsert, present), [&] {
            std::string columns, values, updates, keys;
            if (mapping.scopeColumn)
                keys = quoted(mapping.scopeColumn) + ", ";
            keys += quoted(mapping.identification.column);
            columns = keys;
            values = mapping.scopeColumn ? "?, ?" : "?";
            auto add = [&](const char *column) {
                columns += ", " + quoted(column);
                values += ", ?";
                updates += (updates.empty() ? "" : ", ") + quoted(column) + " = excluded." + quoted(column);
            };
            for (int i = 0; i < mapping.attributes.size(); ++i)
                if (present & (1ull << i))
                    add(mapping.attributes[i].column);
            for (int r = 0; r < mapping.relationships.size(); ++r)
                if (present & (1ull << (mapping.attributes.size() + r)))
                    add(mapping.relationships[r].column);
            return "INSERT INTO " + quoted(mapping.entity) + "(" + columns + ") VALUES(" + values + ") ON CONFLICT("
                + keys + ") DO " + (updates.empty() ? std::string("NOTHING") : "UPDATE SET " + updates);
        });
        sqlite3_stmt *raw = statement;
        int index = 1;
        if (mapping.scopeColumn)
            bindCell(raw, index++, *scope);
        bindCell(raw, index++, key);
        const int cellCount = int(mapping.attributes.size() + mapping.relationships.size());
        for (int i = 0; i < cellCount; ++i)
            if (present & (1ull << i))
                bindCell(raw, index++, cells[i]);
        writer_.run(statement);
    }

    // Sets a to-many relationship to exactly `children`, in their order; a child listed twice
    // keeps its first place. Unlinked children stay stored.
    void relink(int entity, int relationshipIndex, const Cell &key, const QVarLengthArray<Cell, 32> &children)
    {
        const EntityMapping::Relationship &relationship = mappings_[entity].relationships[relationshipIndex];
        sqlite3_stmt *unlink = writer_.statement(statementKey(entity, kUnlink, relationshipIndex), [&] {
            return "DELETE FROM " + quoted(relationship.joinTable) + " WHERE " + quoted(relationship.parentColumn)
                + " = ?";
        });
        bindCell(unlink, 1, key);
        writer_.run(unlink);
        if (children.isEmpty())
            return;
        sqlite3_stmt *link = writer_.statement(statementKey(entity, kLink, relationshipIndex), [&] {
            return "INSERT OR IGNORE INTO " + quoted(relationship.joinTable) + "(" + quoted(relationship.parentColumn)
                + ", " + quoted(relationship.childColumn) + ", position) VALUES(?, ?, ?)";
        });
        for (int position = 0; position < children.size(); ++position) {
            sqlite3_reset(link);
            bindCell(link, 1, key);
            bindCell(link, 2, children[position]);
            sqlite3_bind_int(link, 3, position);
            writer_.run(link);
        }
    }

    CoreDataManager::Writer &writer_;
    MappingResult &result_;
    const QList<EntityMapping> &mappings_;
};

QJsonValue valueAt(const QJsonObject &root, const QString &keyPath)
{
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    QJsonValue value = root;
    for (const QString &key : keys) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(key);
    }
    return value;
}

MappingResult failed(const QString &error)
{
    MappingResult result;
    result.error = error;
    return result;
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
    return parseId(value, id) ? std::optional<qint64>(id) : std::nullopt;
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

    QJsonParseError parseError;
    QJsonDocument document;
    if (result.error.isEmpty()) {
        document = QJsonDocument::fromJson(json, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            result = failed(QStringLiteral("answer is no JSON: ") + parseError.errorString());
        else if (!document.isObject())
            result = failed(QStringLiteral("answer is no JSON object"));
    }

    QList<std::pair<int, QJsonValue>> contents;
    if (result.error.isEmpty()) {
        const QJsonObject root = document.object();
        for (const ResponseRule &rule : std::as_const(deciding)) {
            const QJsonValue value = valueAt(root, rule.keyPath);
            const int entity = EntityMapping::indexOf(rule.entity);
            if (entity >= 0 && (value.isArray() || value.isObject()))
                contents.append({entity, value});
        }
        if (contents.isEmpty())
            result = failed(QStringLiteral("nothing to map in the answer"));
        else if (!store_)
            result = failed(QStringLiteral("no store"));
    }

    if (result.error.isEmpty()) {
        QString error;
        const bool committed = store_->write([&](CoreDataManager::Writer &writer) {
            MappingRun run(writer, result);
            for (const auto &[entity, value] : std::as_const(contents)) {
                result.entity = QLatin1String(EntityMapping::all()[entity].entity);
                const QJsonArray objects = value.isArray() ? value.toArray() : QJsonArray{value};
                for (const QJsonValue object : objects)
                    if (object.isObject())
                        if (auto key = run.map(entity, object.toObject(), nullptr))
                            result.objects.append(key->toVariant());
            }
            return true;
        }, &error);
        if (committed) {
            result.success = true;
        } else {
            const QString entity = result.entity;
            result = failed(QStringLiteral("save failed: ") + error);
            result.entity = entity;
        }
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
