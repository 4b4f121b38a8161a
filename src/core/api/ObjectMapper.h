#pragma once

#include "core/api/MappingResult.h"
#include "core/api/ResponseRule.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class CoreDataManager;
class QObject;

// Turns the server's mapped answers (releases, grips and movements) into stored objects.
// Each object is found by its identification value and updated, or inserted; to-many
// relationships are set to exactly the listed objects in answer order, and objects no longer
// listed stay stored, unlinked. One answer is parsed and written in one transaction: it lands
// whole or not at all. An answer the same as the last one of its request that was mapped is not
// mapped again. AnswerReader reads the answer, MappingWalk walks the mapping rules over it and
// RowWriter writes the rows and links and keeps the digests.
class ObjectMapper {
public:
    using Callback = std::function<void(const MappingResult &)>;

    static const char *const releasesPath; // "m/qz/releases"
    static const char *const contentsPath; // "m/qz/contents"

    explicit ObjectMapper(std::shared_ptr<CoreDataManager> store);
    ObjectMapper(); // the process's store

    // The fixed response rules: releases → Programs; contents → Grips, then Movements.
    static const QList<ResponseRule> &responseRules();
    static ResponseRule responseDescriptorGrips();
    static ResponseRule responseDescriptorMovements();
    // The rules one contents request is mapped with: the fixed rules with the requested type's
    // rule last, so that it decides "content" ("grip": Grips, any other type: Movements). Each
    // request gets its own list; nothing accumulates across requests.
    static QList<ResponseRule> contentsRules(const QString &type);

    // Parses `json` and maps the content of every rule that applies to `path` and `status`
    // (the last rule of the list decides each key path), then commits. Safe on any thread.
    MappingResult mapResponse(const QString &path, int status, const QByteArray &json,
                              const QList<ResponseRule> &rules) const;
    MappingResult mapReleases(const QByteArray &json, int status = 200) const;
    MappingResult mapContents(const QByteArray &json, const QString &type, int status = 200) const;

    // The same on the background pool; `done` runs on the main thread, and not at all when
    // `context` was given and has been destroyed by then.
    void mapResponseAsync(const QString &path, int status, const QByteArray &json, const QList<ResponseRule> &rules,
                          QObject *context, Callback done) const;
    void mapReleasesAsync(const QByteArray &json, QObject *context, Callback done, int status = 200) const;
    void mapContentsAsync(const QByteArray &json, const QString &type, QObject *context, Callback done,
                          int status = 200) const;

private:
    std::shared_ptr<CoreDataManager> store_;
};
