// How a value of an answer becomes a column's value: texts, numbers, ids and dates.
#include "core/api/AnswerValue.h"
#include "support/CaseNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using Type = EntityMapping::Type;

// Each helper sets only the kind and its one value, and every other member keeps its default;
// ofKind does this for kinds that carry no value.
AnswerValue integer(qint64 value) { return {.kind = AnswerValue::Integer, .integer = value}; }
AnswerValue number(double value) { return {.kind = AnswerValue::Double, .number = value}; }
AnswerValue text(const char *value) { return {.kind = AnswerValue::String, .text = value}; }
AnswerValue boolean(bool value) { return {.kind = AnswerValue::Bool, .boolean = value}; }
AnswerValue ofKind(AnswerValue::Kind kind) { return {.kind = kind}; }

// What the column receives: "int 5", "text 5", or "missing" when the value cannot become the type.
std::string converted(const AnswerValue &value, Type type)
{
    ColumnValue out;
    // toColumn returns false when the value cannot become the type, and out is then not looked at.
    if (!value.toColumn(type, out))
        return "missing";
    switch (out.kind) {
    case ColumnValue::Integer:
        return "int " + std::to_string(out.integer);
    case ColumnValue::Text:
        return "text " + std::string(out.str());
    case ColumnValue::Null:
        break;
    }
    // The Null kind falls out of the switch to "null"; no row in the table expects it.
    return "null";
}

// One conversion row: the answer's value, the column type, and the text converted() is to return.
struct ConversionCase {
    const char *name;
    AnswerValue value;
    Type type;
    const char *expected;
};

void PrintTo(const ConversionCase &c, std::ostream *out)
{
    *out << c.name;
}

class AnswerValueConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(AnswerValueConversionTest, BecomesTheColumnsType)
{
    EXPECT_EQ(converted(GetParam().value, GetParam().type), GetParam().expected);
}

// Text takes a whole double without its fraction (20140506.0 gives "20140506"), a large one in
// exponent form, and true as "1". Number cuts fractions toward zero (12.9 and -12.9 give 12 and
// -12), trims and parses texts, and refuses values past 64 bits such as 1e300 and "1e30". Id takes
// only positive whole values: 0, -3, 1.5 and 1e19, which is past 9223372036854775807, fail. Its
// texts must be bare digits after trimming, so " 0001 " gives 1 while "+5" and "0x1F" fail. IdText
// follows Id's rules but hands over text, and Date turns seconds into milliseconds.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerValueConversionTest,
    ::testing::Values(
        ConversionCase{"textAsText", text("R90"), Type::Text, "text R90"},
        ConversionCase{"integerAsText", integer(3), Type::Text, "text 3"},
        ConversionCase{"wholeDoubleAsText", number(20140506.0), Type::Text, "text 20140506"},
        ConversionCase{"fractionAsText", number(1.5), Type::Text, "text 1.5"},
        ConversionCase{"hugeDoubleAsText", number(1e20), Type::Text, "text 1e+20"},
        ConversionCase{"trueAsText", boolean(true), Type::Text, "text 1"},
        ConversionCase{"objectAsText", ofKind(AnswerValue::Object), Type::Text, "missing"},
        ConversionCase{"unreadableAsText", ofKind(AnswerValue::Unreadable), Type::Text, "missing"},
        ConversionCase{"integerAsNumber", integer(3725), Type::Number, "int 3725"},
        ConversionCase{"largestAsNumber", integer(std::numeric_limits<qint64>::max()), Type::Number,
                       "int 9223372036854775807"},
        ConversionCase{"fractionIsCut", number(12.9), Type::Number, "int 12"},
        ConversionCase{"negativeFractionIsCut", number(-12.9), Type::Number, "int -12"},
        ConversionCase{"numericTextAsNumber", text(" 300 "), Type::Number, "int 300"},
        ConversionCase{"fractionTextIsCut", text("12.5"), Type::Number, "int 12"},
        ConversionCase{"wordAsNumber", text("many"), Type::Number, "missing"},
        ConversionCase{"doubleOutOfRange", number(1e300), Type::Number, "missing"},
        ConversionCase{"textOutOfRange", text("1e30"), Type::Number, "missing"},
        ConversionCase{"falseAsNumber", boolean(false), Type::Number, "int 0"},
        ConversionCase{"listAsNumber", ofKind(AnswerValue::Array), Type::Number, "missing"},
        ConversionCase{"idAbove53BitsExact", integer(9007199254740993), Type::Id, "int 9007199254740993"},
        ConversionCase{"idZero", integer(0), Type::Id, "missing"},
        ConversionCase{"idNegative", integer(-3), Type::Id, "missing"},
        ConversionCase{"idWholeDouble", number(1.0), Type::Id, "int 1"},
        ConversionCase{"idFraction", number(1.5), Type::Id, "missing"},
        ConversionCase{"idDoubleBeyond64Bits", number(1e19), Type::Id, "missing"},
        ConversionCase{"idDigits", text(" 0001 "), Type::Id, "int 1"},
        ConversionCase{"idSigned", text("+5"), Type::Id, "missing"},
        ConversionCase{"idHex", text("0x1F"), Type::Id, "missing"},
        ConversionCase{"idDigitsBeyond64Bits", text("99999999999999999999"), Type::Id, "missing"},
        ConversionCase{"idEmpty", text(""), Type::Id, "missing"},
        ConversionCase{"idTrue", boolean(true), Type::Id, "missing"},
        ConversionCase{"idUnreadable", ofKind(AnswerValue::Unreadable), Type::Id, "missing"},
        ConversionCase{"idTextFromNumber", integer(7), Type::IdText, "text 7"},
        ConversionCase{"idTextFromDigits", text("0007"), Type::IdText, "text 7"},
        ConversionCase{"idTextFraction", number(4.5), Type::IdText, "missing"},
        ConversionCase{"dateFromSeconds", integer(1399360089), Type::Date, "int 1399360089000"},
        ConversionCase{"dateOutOfRange", number(1e300), Type::Date, "missing"},
        ConversionCase{"dateFromTrue", boolean(true), Type::Date, "missing"}),
    ::testing::PrintToStringParamName());

struct DateCase {
    const char *text;
    qint64 expectedMsecs; // -1: no value
};

// The date texts hold '-', ':' and '+', which gtest does not allow in parameter names, so they
// pass through testsupport::identifier first.
void PrintTo(const DateCase &c, std::ostream *out)
{
    *out << testsupport::identifier(c.text);
}

class AnswerValueDateTest : public ::testing::TestWithParam<DateCase> {};

// Every zone form comes to the same moment: PDT is seven hours behind, so 00:08:09 PDT is 07:08:09
// UTC. A text without a zone is read as UTC, and ".250" adds 250 ms. A date alone is midnight,
// 1399360089 - 25689 = 1399334400 seconds. February 30, hour 25, a word and an offset of +99 are
// refused.
TEST_P(AnswerValueDateTest, IsReadInUtc)
{
    ColumnValue out;
    const bool read = text(GetParam().text).toColumn(Type::Date, out);
    // A negative expectedMsecs means the text must be refused, and out is then not checked.
    if (GetParam().expectedMsecs < 0) {
        EXPECT_FALSE(read) << GetParam().text;
    } else {
        // ASSERT, so a refused text ends the case before out.integer is compared.
        ASSERT_TRUE(read) << GetParam().text;
        EXPECT_EQ(out.integer, GetParam().expectedMsecs) << GetParam().text;
    }
}

// 2014-05-06T07:08:09Z is 1399360089 seconds after 1970.
INSTANTIATE_TEST_SUITE_P(Formats, AnswerValueDateTest,
                         ::testing::Values(DateCase{"2014-05-06T07:08:09UTC", 1399360089000},
                                           DateCase{"2014-05-06T07:08:09GMT", 1399360089000},
                                           DateCase{"2014-05-06T09:08:09GMT+02:00", 1399360089000},
                                           DateCase{"2014-05-06T00:08:09PDT", 1399360089000},
                                           DateCase{"2014-05-06T07:08:09Z", 1399360089000},
                                           DateCase{"2014-05-06T07:08:09.250Z", 1399360089250},
                                           DateCase{"2014-05-06T02:08:09-05:00", 1399360089000},
                                           DateCase{"2014-05-06T12:38:09+0530", 1399360089000},
                                           DateCase{"2014-05-06 07:08:09", 1399360089000},
                                           DateCase{"2014-05-06", 1399334400000},
                                           DateCase{"2014-02-30T07:08:09Z", -1},
                                           DateCase{"2014-05-06T25:08:09Z", -1},
                                           DateCase{"yesterday", -1},
                                           DateCase{"2014-05-06T07:08:09+99", -1}),
                         ::testing::PrintToStringParamName());

// The sign-in's member id is read with QJsonDocument, by the same rules as the mapper's ids.
TEST(AnswerValue, IdOfAJsonDocumentsValueFollowsTheMappersRules)
{
    // idOf accepts 57 as a number, as a digit text, as a trimmed text and as 57.0, and it keeps
    // 2^53 + 1 exact. It refuses the fraction, zero, the negative, "5x", "+57", true, null, 1e300
    // and the object.
    const QJsonArray values = QJsonDocument::fromJson(
        R"([57, 9007199254740993, "57", " 57 ", 57.0, 57.5, 0, -4, "5x", "+57", true, null, 1e300, {}])").array();
    QList<qint64> ids;
    for (const QJsonValue &value : values)
        ids << AnswerValue::idOf(value).value_or(-1);
    EXPECT_EQ(ids, (QList<qint64>{57, 9007199254740993, 57, 57, 57, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

} // namespace
