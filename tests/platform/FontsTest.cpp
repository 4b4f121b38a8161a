/*
 * Checks that each shipped font file is registered and can be reached both by its design name and
 * by its sizing helper, and that registering a second time changes nothing. Identity is judged by
 * comparing the font's "head" table with that of the file read straight from resources, so a
 * look-alike substitute fails. Registration runs once per suite before any case, and the lone
 * registration test calls it again on top of that.
 */
#include "platform/ui/Fonts.h"

#include <QFile>
#include <QFontInfo>
#include <QRawFont>
#include <gtest/gtest.h>

using platform::Fonts;

namespace {

struct FontCase {
    const char *designName;
    QFont (*helper)(int);
    const char *resource;
};

// Google Test uses this through PrintToStringParamName to name each case, and parameter names may
// hold only letters, digits and underscores, so "OSP-DIN" becomes "OSPDIN".
void PrintTo(const FontCase &c, std::ostream *out)
{
    *out << QString::fromLatin1(c.designName).remove(QLatin1Char('-')).toStdString();
}

// The font table that identifies one font file (its revision, dates and checksum).
QByteArray headTable(const QRawFont &font)
{
    return font.fontTable("head");
}

class FontsTest : public ::testing::TestWithParam<FontCase> {
protected:
    // Runs once before the first case, so every lookup by name or helper sees the registered
    // families.
    static void SetUpTestSuite() { Fonts::registerAll(); }
};

TEST_P(FontsTest, DesignNameAndHelperResolveToTheShippedFile)
{
    const FontCase &c = GetParam();
    QFile file(QString::fromLatin1(c.resource));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.resource;
    // The size is arbitrary, because the head table is the same at every size.
    const QRawFont shipped(file.readAll(), 20);
    ASSERT_TRUE(shipped.isValid());

    const QFont byName(QString::fromLatin1(c.designName));
    // Equal head tables show that the family name resolved to the shipped file itself and not to a
    // fallback.
    EXPECT_EQ(headTable(QRawFont::fromFont(byName)), headTable(shipped)) << c.designName;

    const QFont helper = c.helper(18);
    EXPECT_EQ(headTable(QRawFont::fromFont(helper)), headTable(shipped)) << c.designName;
    // Design points are device-independent pixels.
    EXPECT_EQ(helper.pixelSize(), 18);
    // QFontInfo reports the font actually resolved, so this checks the size was not rounded or
    // rescaled.
    EXPECT_EQ(QFontInfo(helper).pixelSize(), 18);
}

INSTANTIATE_TEST_SUITE_P(Shipped, FontsTest,
    ::testing::Values(FontCase{"OSP-DIN", &Fonts::din, ":/fonts/OSP-DIN.ttf"},
        FontCase{"HelveticaNeue-Light", &Fonts::light, ":/fonts/Roboto-Light.ttf"},
        FontCase{"Handwriting", &Fonts::handwriting, ":/fonts/DancingScript-Regular.otf"}),
    ::testing::PrintToStringParamName());

TEST(FontsRegistration, SecondCallChangesNothing)
{
    Fonts::registerAll();
    const QString before = QFontInfo(Fonts::light(14)).family();
    Fonts::registerAll();
    EXPECT_EQ(QFontInfo(Fonts::light(14)).family().toStdString(), before.toStdString());
    // A repeated registration must not append a second substitute for the text family.
    EXPECT_EQ(QFont::substitutes(Fonts::kText).size(), 1);
}

} // namespace
