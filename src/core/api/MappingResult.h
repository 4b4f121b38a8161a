#pragma once

#include <QString>
#include <QVariantList>

// What one mapped answer did. Nothing is written unless `success` is true: the answer is mapped
// and committed in one transaction.
struct MappingResult {
    bool success = false;
    QString error;        // why it failed, for the log
    QString entity;       // the entity of the top-level objects ("Programs", "Grips", "Movements")
    QVariantList objects; // identification values of the top-level objects, in answer order
    int mappedCount = 0;  // objects written at every level
    int skippedCount = 0; // objects left out because they carry no usable identification value
    qint64 changedRows = 0; // rows inserted, updated or deleted (rows and links already so are left alone)
    // The answer was the same as the last one of its request that was mapped and committed:
    // nothing was parsed or written, and `entity` and `objects` are that mapping's.
    bool unchanged = false;

    // The "STATUS" the API client's notices carry.
    QString status() const { return success ? QStringLiteral("SUCCESS") : QStringLiteral("FAILURE"); }
};
