// Reading an answer: what fails it as a whole, what is only an unreadable value, and where its
// content is found.
#include "core/api/AnswerReader.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One row of the open() table: a whole JSON text and whether open() is to accept it, with name
// giving the test's name.
struct OpenCase {
    const char *name;
    QByteArray json;
    bool opens;
};

// PrintToStringParamName names each instance by what PrintTo prints, so every name in the table
// must use only letters, digits and underscores.
void PrintTo(const OpenCase &c, std::ostream *out)
{
    *out << c.name;
}

class AnswerReaderOpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(AnswerReaderOpenTest, OpensOnlyOneWholeObject)
{
    AnswerReader reader;
    QString error;
    // Both the result and the error are checked, so success must leave error empty and every
    // refusal must explain itself; the error is printed when the result is wrong.
    EXPECT_EQ(reader.open(GetParam().json, error), GetParam().opens) << qPrintable(error);
    EXPECT_EQ(error.isEmpty(), GetParam().opens);
}

// Only an object opens, with blanks allowed around it; a top-level list or scalar, a cut-off text,
// anything after the object, and bad UTF-8 under a key that is never read all fail at open.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerReaderOpenTest,
    ::testing::Values(OpenCase{"object", R"({"a": [1, {"b": "c"}]})", true},
                      OpenCase{"blanksAround", " \n{\"a\": 1}\r\n\t ", true},
                      OpenCase{"list", "[1, 2]", false},
                      OpenCase{"scalar", "5", false},
                      OpenCase{"truncated", R"({"a": [1, {"b": )", false},
                      OpenCase{"trailingObject", R"({"a": 1} {})", false},
                      OpenCase{"trailingWord", R"({"a": 1} x)", false},
                      OpenCase{"invalidUtf8UnderAnyKey", "{\"x\": \"\xc0\x80\"}", false}),
    ::testing::PrintToStringParamName());

// What read() makes of one element of a list: its kind and value, or "throws".
std::string readOne(const char *token)
{
    // The token becomes the only element of the list under "v", so "42" gives {"v": [42]}.
    const QByteArray json = QByteArray(R"({"v": [)") + token + "]}";
    AnswerReader reader;
    QString error;
    // Malformed tokens such as 01 still pass open(), as their rows expecting "throws" show; the
    // fault comes out only when the element is read.
    if (!reader.open(json, error))
        return "no open: " + error.toStdString();
    try {
        // contentAt's optional is unwrapped with value() because "v" holds a list in every text
        // built here; a malformed element surfaces as a simdjson_error, caught below.
        auto list = AnswerReader::take(reader.contentAt(QStringLiteral("v")).value().get_array());
        // The list has one element, so the loop returns on its first pass; "nothing" is reached
        // only for an empty list.
        for (auto element : list) {
            const AnswerValue value = AnswerReader::read(AnswerReader::take(std::move(element)));
            switch (value.kind) {
            case AnswerValue::Missing:
                return "missing";
            case AnswerValue::Null:
                return "null";
            case AnswerValue::Bool:
                return value.boolean ? "true" : "false";
            case AnswerValue::Integer:
                return "integer " + std::to_string(value.integer);
            case AnswerValue::Double:
                // QByteArray::number prints up to six significant digits and no trailing fraction,
                // so 2e3 shows as "double 2000" and 1.5 as "double 1.5".
                return "double " + QByteArray::number(value.number).toStdString();
            case AnswerValue::String:
                return "string " + std::string(value.text);
            case AnswerValue::Unreadable:
                return "unreadable";
            case AnswerValue::Object:
                return "object";
            case AnswerValue::Array:
                return "list";
            }
        }
    } catch (const simdjson::simdjson_error &) {
        // Only a simdjson_error counts as malformed; any other exception escapes and fails the
        // test.
        return "throws";
    }
    return "nothing";
}

struct ReadCase {
    const char *name;
    const char *token;
    const char *expected;
};

void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << c.name;
}

class AnswerReaderReadTest : public ::testing::TestWithParam<ReadCase> {};

// A value spelled well that cannot be held costs only itself; a malformed one fails the answer.
TEST_P(AnswerReaderReadTest, ReadsScalarsWholeAndTellsUnreadableFromMalformed)
{
    // The token is printed on failure, since the parameter name shows only the case name.
    EXPECT_EQ(readOne(GetParam().token), GetParam().expected) << GetParam().token;
}

// Integers stay whole across the full signed 64-bit range, 2^53 + 1 included, which a double would
// round. Well-spelled values that cannot be held, namely 2^63, numbers past 64 unsigned bits,
// anything below -2^63, doubles beyond their range and a lone surrogate escape, read as Unreadable
// and cost only themselves; broken syntax throws.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerReaderReadTest,
    ::testing::Values(ReadCase{"integer", "42", "integer 42"},
                      ReadCase{"largest", "9223372036854775807", "integer 9223372036854775807"},
                      ReadCase{"smallest", "-9223372036854775808", "integer -9223372036854775808"},
                      ReadCase{"above53BitsExact", "9007199254740993", "integer 9007199254740993"},
                      ReadCase{"fraction", "1.5", "double 1.5"},
                      ReadCase{"exponent", "2e3", "double 2000"},
                      ReadCase{"text", R"("a\"b\u00e9")", "string a\"b\xc3\xa9"},
                      ReadCase{"trueValue", "true", "true"},
                      ReadCase{"nullValue", "null", "null"},
                      ReadCase{"list", "[1, [2]]", "list"},
                      ReadCase{"object", R"({"a": 1})", "object"},
                      ReadCase{"twoTo63", "9223372036854775808", "unreadable"},
                      ReadCase{"beyondUnsigned64Bits", "18446744073709551617", "unreadable"},
                      ReadCase{"belowSmallest", "-9223372036854775809", "unreadable"},
                      ReadCase{"beyondDouble", "1e400", "unreadable"},
                      ReadCase{"belowDouble", "-1.8e308", "unreadable"},
                      ReadCase{"unpairedSurrogate", R"("\ud800")", "unreadable"},
                      ReadCase{"leadingZero", "01", "throws"},
                      ReadCase{"exponentWithoutDigits", "1e+", "throws"},
                      ReadCase{"minusAlone", "-", "throws"},
                      ReadCase{"shortEscape", R"("\u12")", "throws"},
                      ReadCase{"unknownEscape", R"("\x")", "throws"},
                      ReadCase{"brokenLiteral", "nul", "throws"}),
    ::testing::PrintToStringParamName());

TEST(AnswerReader, FindsContentByKeyPathWhereTheLastOfAKeyHolds)
{
    AnswerReader reader;
    QString error;
    // "twice" is given first as a list and then as an object, and "n" is a scalar at both levels,
    // so the checks below show which duplicate wins and that a scalar is never content.
    const QByteArray json = R"({"a": {"b": [1], "n": 5}, "n": 5, "twice": [1], "twice": {"k": 2}, "x": {"a": {}}})";
    ASSERT_TRUE(reader.open(json, error)) << qPrintable(error);
    auto typeAt = [&](const char *path) {
        std::optional<AnswerReader::Value> value = reader.contentAt(QLatin1String(path));
        if (!value)
            return std::string("nothing");
        // Every path found here leads to a list or an object, so anything that is not a list is
        // reported as an object.
        return std::string(value->type().value() == simdjson::ondemand::json_type::array ? "list" : "object");
    };
    EXPECT_EQ(typeAt("a.b"), "list");
    EXPECT_EQ(typeAt("x.a"), "object");
    EXPECT_EQ(typeAt("twice"), "object") << "the last of a key given twice holds";
    EXPECT_EQ(typeAt("n"), "nothing") << "a scalar is no content";
    EXPECT_EQ(typeAt("a.n"), "nothing");
    EXPECT_EQ(typeAt("n.b"), "nothing") << "a path through a scalar";
    EXPECT_EQ(typeAt("missing"), "nothing");
    EXPECT_EQ(typeAt("a.missing"), "nothing");
}

// The walk reads an object's fields once, then goes back for its relationships.
TEST(AnswerReader, ReadsAFieldAgainAfterItsObjectWasRead)
{
    AnswerReader reader;
    QString error;
    ASSERT_TRUE(reader.open(R"({"c": {"id": 7, "name": "R90", "list": [1, 2]}})", error));
    AnswerReader::Object object = reader.contentAt(QStringLiteral("c")).value().get_object().value();
    int fields = 0;
    // Walking the object reads each field once; take() consumes each one, and the count checks
    // that all three were seen.
    for (auto field : object) {
        AnswerReader::take(std::move(field));
        ++fields;
    }
    ASSERT_EQ(fields, 3);
    // fieldAt goes back to a field by its index after the object was walked, here out of order: 1,
    // then 0, then 2.
    EXPECT_EQ(AnswerReader::read(AnswerReader::fieldAt(object, 1)).toQString(), QStringLiteral("R90"));
    EXPECT_EQ(AnswerReader::read(AnswerReader::fieldAt(object, 0)).integer, 7);
    EXPECT_EQ(AnswerReader::read(AnswerReader::fieldAt(object, 2)).kind, AnswerValue::Array);
    // Index 3 is past the three fields and throws rather than giving a Missing value.
    EXPECT_THROW(AnswerReader::fieldAt(object, 3), simdjson::simdjson_error);
}

} // namespace
