/*
 * Turns values read from an answer into column values according to the mapping's column type:
 * text, whole number, id, id written as text, or date. toColumn picks the conversion by type and
 * answers false when the value cannot serve that column. Helpers below parse ids, numbers and
 * dates with zone names or offsets, and keep integers exact when the answer wrote them as 64-bit
 * integers. idOf applies the same id rules to a Qt JSON value.
 */
#include "core/api/AnswerValue.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace {

using Type = EntityMapping::Type;

// The bounds stay just inside qint64's range of about ±9.22e18, so the cast cannot overflow; NaN
// and infinities are refused. The cast truncates toward zero: 3.9 gives 3, -3.9 gives -3.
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
    // Digits are checked first, so a sign ("+5", "-5") is refused; zero is refused, and so is a
    // run of digits too long for toLongLong, since ok stays false.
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
    // Only whole positive numbers count: 12.0 gives 12, while 12.5, 0 and -3 are refused.
    return number == std::trunc(number) && toInteger(number, out) && out > 0;
}

// Tries an exact integer first, then a double that is cut: " 42 " gives 42, "4.7" gives 4, "1e3"
// gives 1000, "abc" fails.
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

// Reads exactly `count` digits at `pos` and moves `pos` past them only on success; answers -1,
// leaving `pos` unchanged, when the text is too short or holds a non-digit there.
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
    // Nothing after a zone name, or an empty zone, means no offset.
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
    // One or two digits are hours, optionally followed by ":mm"; four digits are hhmm; any other
    // count is refused. For example, "+0530" gives 5 hours and 30 minutes.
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
    // Anything left after the offset refuses it.
    if (pos != s.size() || hours > 23 || minutes > 59)
        return false;
    // "+0530" gives 19800 seconds; "-8" gives -28800.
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
    // Names are tried in table order, so "UTC" is matched before "UT". When the rest after a name
    // is no offset, the next name is tried, and last of all the whole text is read as a bare
    // offset.
    for (const auto &name : names) {
        if (zone.startsWith(QLatin1String(name.name))) {
            const int length = int(qstrlen(name.name));
            if (!parseOffset(zone, length, offset))
                continue;
            // An offset after a name adds to the name's own: "EST+01" gives 3600 - 18000 = -14400.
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
    // The year must be exactly four digits followed by '-'.
    if (year < 0 || pos >= s.size() || s.at(pos++) != QLatin1Char('-'))
        return false;
    const int month = digits(s, pos, 2);
    if (month < 0 || pos >= s.size() || s.at(pos++) != QLatin1Char('-'))
        return false;
    const int day = digits(s, pos, 2);
    const QDate date(year, month, day);
    // QDate refuses impossible days such as 2023-02-30.
    if (day < 0 || !date.isValid())
        return false;
    QTime time(0, 0);
    int offset = 0;
    // A date alone stands for midnight UTC.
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
                // Fraction digits are weighted 100, 10, 1, then 0, so ".5" gives 500 ms, ".123456"
                // gives 123 ms, and digits past the third add nothing.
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
        // Seconds are optional ("10:00"); QTime refuses hour 24, minute 60 or second 60.
        time = QTime(hour, minute, second, millis);
        if (!time.isValid())
            return false;
        // One blank may stand before the zone, as in "10:00 UTC".
        if (pos < s.size() && s.at(pos) == QLatin1Char(' '))
            ++pos;
        if (!parseZone(s.mid(pos), offset))
            return false;
    }
    // The offset is subtracted to reach UTC: "2020-01-01T10:00:00+02:00" gives 08:00 UTC.
    msecs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - qint64(offset) * 1000;
    return true;
}

// A JSON number as a whole number: exactly when the answer wrote an integer that fits in 64 bits
// (going through a double would round ids above 2^53 onto their neighbours), otherwise cut.
bool wholeNumber(const AnswerValue &value, qint64 &out)
{
    if (value.kind == AnswerValue::Integer) {
        out = value.integer;
        return true;
    }
    return toInteger(value.toDouble(), out);
}

bool parseId(const AnswerValue &value, qint64 &out)
{
    out = 0;
    // Zero and negative ids are refused in every kind, and text must be digits only.
    switch (value.kind) {
    case AnswerValue::Integer:
        out = value.integer;
        return out > 0;
    case AnswerValue::Double:
        return parseIdDouble(value.number, out);
    case AnswerValue::String:
        return parseIdText(value.toQString(), out);
    default: // unreadable, true, false, null, lists and objects
        return false;
    }
}

// Whole doubles below 9e15 in magnitude are written without fraction or exponent, so 3.0 gives
// "3"; others use the shortest form that reads back to the same double, so 0.1 gives "0.1".
std::string numberText(const AnswerValue &value)
{
    if (value.kind == AnswerValue::Integer)
        return std::to_string(value.integer);
    const double number = value.toDouble();
    qint64 whole = 0;
    if (number == std::trunc(number) && std::fabs(number) < 9.0e15 && toInteger(number, whole))
        return std::to_string(whole);
    return QString::number(number, 'g', QLocale::FloatingPointShortest).toStdString();
}

} // namespace

bool AnswerValue::toColumn(Type type, ColumnValue &out) const
{
    switch (type) {
    // Strings, numbers and booleans become text, with true as "1" and false as "0"; null, lists,
    // objects and Unreadable values refuse the column.
    case Type::Text:
        if (kind == String)
            out.setView(text);
        else if (isNumber())
            out.setText(numberText(*this));
        else if (kind == Bool)
            out.setText(boolean ? "1" : "0");
        else
            return false;
        return true;
    case Type::Number:
        // The kind is set before converting, so it is Integer even when false is answered.
        out.kind = ColumnValue::Integer;
        if (isNumber())
            return wholeNumber(*this, out.integer);
        // A number in text, such as " 12 " or "3.5", is cut as parseNumber does.
        if (kind == String)
            return parseNumber(toQString(), out.integer);
        if (kind == Bool) {
            out.integer = boolean ? 1 : 0;
            return true;
        }
        return false;
    case Type::Id:
        out.kind = ColumnValue::Integer;
        return parseId(*this, out.integer);
    // The id is checked as for Id, then written as decimal text: "0042" becomes "42".
    case Type::IdText: {
        qint64 id = 0;
        if (!parseId(*this, id))
            return false;
        out.setText(std::to_string(id));
        return true;
    }
    case Type::Date:
        out.kind = ColumnValue::Integer;
        if (kind == String)
            return parseDate(toQString(), out.integer);
        if (isNumber()) // seconds since 1970
            return toInteger(toDouble() * 1000.0, out.integer);
        return false;
    }
    return false;
}

std::optional<qint64> AnswerValue::idOf(const QJsonValue &value)
{
    qint64 id = 0;
    bool ok = false;
    // When the value's variant is a 64-bit integer, it is taken exactly and must be positive;
    // otherwise the double must be whole and positive, as in parseIdDouble.
    if (value.isDouble()) {
        const QVariant exact = value.toVariant();
        ok = exact.typeId() == QMetaType::LongLong ? (id = exact.toLongLong()) > 0 : parseIdDouble(value.toDouble(), id);
    } else if (value.isString()) {
        ok = parseIdText(value.toString(), id);
    }
    return ok ? std::optional<qint64>(id) : std::nullopt;
}
