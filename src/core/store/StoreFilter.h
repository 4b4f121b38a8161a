#pragma once

#include <QString>
#include <QVariant>

// The condition of a store query: one attribute of the entity equals a value. The value is always
// bound as a parameter and the attribute must be one of the entity's columns, so no caller text
// ever becomes SQL. A text column compares as SQLite does: the text "7" equals the number 7.
struct StoreFilter {
    QString attribute;
    QVariant value;

    static StoreFilter equals(const QString &attribute, const QVariant &value) { return {attribute, value}; }
};
