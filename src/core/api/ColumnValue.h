#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <string>
#include <string_view>

// One value of a mapped answer on its way into a column. Text is UTF-8: either a view into the
// parsed answer, which outlives the mapping's writes, or a text of its own (converted numbers).
struct ColumnValue {
    enum Kind : quint8 { Null, Integer, Text } kind = Null;
    bool owned = false;
    qint64 integer = 0;
    std::string_view view{};
    std::string storage{};

    void setView(std::string_view text) { kind = Text, owned = false, view = text; }
    void setText(std::string text) { kind = Text, owned = true, storage = std::move(text); }
    std::string_view str() const { return owned ? std::string_view(storage) : view; }
    QByteArray bytes() const { return QByteArray(str().data(), qsizetype(str().size())); }

    // A key as text, the same for the number 7 and the text "7".
    std::string keyText() const { return kind == Integer ? std::to_string(integer) : std::string(str()); }

    QVariant toVariant() const
    {
        return kind == Integer ? QVariant(integer)
            : kind == Text     ? QVariant(QString::fromUtf8(str().data(), qsizetype(str().size())))
                               : QVariant();
    }
};
