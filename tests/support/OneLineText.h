#pragma once

// What a one-line label of a fixed frame shows of a text: the whole text where it fits, else its
// start ended with "…", never wider than the frame (a text clipped mid-letter fails).
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>
#include <ostream>

namespace testsupport {

// The start of a text that a label shows cut: before its "…", or before "..." where the label's
// font has no "…" (OSP-DIN has none; Qt then cuts with three dots). Null for a text not cut.
inline QString cutStart(const QString &shown)
{
    if (shown.endsWith(QChar(0x2026)))
        return shown.chopped(1);
    if (shown.endsWith(QLatin1String("...")))
        return shown.chopped(3);
    return {};
}

// `run` is the length of the label's line: its width, or its height for a quarter-turned label.
inline ::testing::AssertionResult showsOnOneLine(const QLabel *label, const QString &full, int run = -1)
{
    if (!label)
        return ::testing::AssertionFailure() << "no label";
    if (run < 0)
        run = label->contentsRect().width();
    const QString shown = label->text();
    const QFontMetrics metrics = label->fontMetrics();
    const int width = metrics.horizontalAdvance(shown);
    if (width > run)
        return ::testing::AssertionFailure()
               << '"' << shown.toStdString() << "\" is " << width << " wide on a line of " << run;
    if (shown == full)
        return ::testing::AssertionSuccess();
    const QString start = cutStart(shown);
    if (start.isEmpty() || !full.startsWith(start))
        return ::testing::AssertionFailure()
               << "shows \"" << shown.toStdString() << "\" for \"" << full.toStdString() << '"';
    if (metrics.horizontalAdvance(full) <= run)
        return ::testing::AssertionFailure() << "cut \"" << full.toStdString() << "\" though it fits";
    return ::testing::AssertionSuccess();
}

// A table of server texts for the labels of a screen: one that fits every label, one longer than
// any label's frame.
struct OneLineCase {
    const char *name;
    const char *text;
    bool cut;

    QString value() const { return QString::fromUtf8(text); }
};

inline auto oneLineCases()
{
    return ::testing::Values(
        OneLineCase{"Short", "Up", false},
        OneLineCase{"Long", "Breakdown into the second chorus, arms wide, then back to the start twice", true});
}

// Cases print, and so are named, by their name (::testing::PrintToStringParamName()).
inline void PrintTo(const OneLineCase &c, std::ostream *out)
{
    *out << c.name;
}

// `label` shows `full` as the case expects: whole, or cut with "…" within its line.
inline void expectOneLine(const QLabel *label, const QString &full, const OneLineCase &c, const char *which,
                          int run = -1)
{
    SCOPED_TRACE(which);
    ASSERT_TRUE(label);
    EXPECT_TRUE(showsOnOneLine(label, full, run));
    EXPECT_EQ(label->text() != full, c.cut) << label->text().toStdString();
}

} // namespace testsupport
