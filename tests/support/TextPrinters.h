#pragma once

// Readable failures for the texts and lists tests compare. Every file of a test program that
// compares them must see these (the playback tests do through their fixtures): gtest's printer
// for a type is made once per program, from whichever file the linker keeps.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
