/*
 * Maps an HTTP answer's JSON into the store by the response rules that apply to its path and
 * status. mapResponse takes for each key path the last applicable rule, answers at once when the
 * bytes equal the last committed answer of the same request, and otherwise parses and writes in
 * one transaction through mapParsed and MappingWalk. A pass that skipped unchanged parts is run
 * again without skipping when those parts prove inconsistent. The async variants run this on a
 * background thread and hand the result to the main thread unless the given context object is
 * gone.
 */
#include "core/api/ObjectMapper.h"

#include "core/api/AnswerReader.h"
#include "core/api/MappingWalk.h"
#include "core/api/PartDigests.h"
#include "core/api/RowWriter.h"
#include "core/store/CoreDataManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <algorithm>
#include <string_view>

const char *const ObjectMapper::releasesPath = "m/qz/releases";
const char *const ObjectMapper::contentsPath = "m/qz/contents";

namespace {

// A failed result carrying only the error; success stays false.
MappingResult failed(const QString &error)
{
    MappingResult result;
    result.error = error;
    return result;
}

// What identifies a request's mapping for its digest: the path and the rule deciding each key path.
QString requestKey(const QString &path, const QList<ResponseRule> &deciding)
{
    // The deciding entities are part of the key, so grip and movement contents of the same path
    // keep separate digests.
    QString key = path;
    for (const ResponseRule &rule : deciding)
        key += QLatin1Char(' ') + rule.keyPath + QLatin1Char('=') + rule.entity;
    return key;
}

QByteArray objectsText(const QVariantList &objects)
{
    // The top-level keys as compact JSON, kept beside the answer's digest so an unchanged answer
    // can return them.
    return QJsonDocument(QJsonArray::fromVariantList(objects)).toJson(QJsonDocument::Compact);
}

QVariantList objectsFrom(const QByteArray &text)
{
    // Text that is not a JSON array gives an empty list.
    return QJsonDocument::fromJson(text).array().toVariantList();
}

// Parses and writes the answer. The parser's buffers go when this returns.
void mapParsed(CoreDataManager &store, const QByteArray &json, const QList<ResponseRule> &deciding,
               const QString &request, const QByteArray &digest, MappingResult &result)
{
    // The reader holds the parsed buffers that the mapping's text views point into, so it must
    // stay alive through both passes below.
    AnswerReader reader;
    QString error;
    if (!reader.open(json, error)) {
        result = failed(error);
        return;
    }

    // Unchanged parts are passed over, unless that proves inconsistent (a part passed over shares
    // rows with one that changed): then that transaction is rolled back and the answer mapped
    // again, whole.
    bool committed = false;
    // The first pass may pass unchanged parts over; the second, run only after an inconsistent
    // first, maps every object.
    for (const bool mayPass : {true, false}) {
        bool inconsistent = false;
        error.clear();
        committed = RowWriter::transaction(store, mayPass, [&](RowWriter &writer) {
            // Reset on each attempt, so counts and keys from a rolled-back first pass are not
            // carried over.
            result = MappingResult();
            MappingWalk walk(reader, writer, result);
            if (!walk.mapRules(deciding, error))
                return false;
            // A false return leaves committed false, as a failing walk does; inconsistent tells
            // the loop to map again.
            if (mayPass && !writer.parts().consistent()) {
                inconsistent = true;
                return false;
            }
            // The content's rows only: the digests kept below are bookkeeping.
            result.changedRows = writer.changedRows();
            // Stores the whole answer's digest with its entity and keys, which mapResponse's early
            // return reads back.
            writer.keepDigests(request, digest, result.entity, objectsText(result.objects));
            return true;
        }, &error);
        // Any outcome but inconsistency ends the loop, a failed walk or commit included.
        if (!inconsistent)
            break;
        QV_LOG("Parts passed over share rows with changed ones; mapping the answer whole");
    }
    if (committed) {
        result.success = true;
    } else {
        // The entity found before the failure is kept in the failed result.
        const QString entity = result.entity;
        // Malformed JSON and empty content keep their own message; anything else, such as a store
        // error, is reported as a failed save.
        result = failed(error.startsWith(QLatin1String("answer is no JSON")) || error.startsWith(QLatin1String("nothing"))
                            ? error
                            : QStringLiteral("save failed: ") + error);
        result.entity = entity;
    }
}

} // namespace

ObjectMapper::ObjectMapper(std::shared_ptr<CoreDataManager> store)
    : store_(std::move(store))
{
}

ObjectMapper::ObjectMapper()
    : ObjectMapper(CoreDataManager::sharedInstance())
{
}

const QList<ResponseRule> &ObjectMapper::responseRules()
{
    // Built once: the releases rule, then both content rules for the same key path, of which the
    // later decides when both apply.
    static const QList<ResponseRule> rules{
        {QLatin1String(releasesPath), QStringLiteral("releases"), 200, 299, QStringLiteral("Programs")},
        responseDescriptorGrips(),
        responseDescriptorMovements(),
    };
    return rules;
}

ResponseRule ObjectMapper::responseDescriptorGrips()
{
    return {QLatin1String(contentsPath), QStringLiteral("content"), 200, 299, QStringLiteral("Grips")};
}

ResponseRule ObjectMapper::responseDescriptorMovements()
{
    return {QLatin1String(contentsPath), QStringLiteral("content"), 200, 299, QStringLiteral("Movements")};
}

QList<ResponseRule> ObjectMapper::contentsRules(const QString &type)
{
    QList<ResponseRule> rules = responseRules();
    // Appended after both content rules, the requested kind is the last applicable rule for that
    // key path and so decides; any type other than "grip" gives Movements.
    rules.append(type == QLatin1String("grip") ? responseDescriptorGrips() : responseDescriptorMovements());
    return rules;
}

MappingResult ObjectMapper::mapResponse(const QString &path, int status, const QByteArray &json,
                                        const QList<ResponseRule> &rules) const
{
    // The query and leading slashes are dropped: "/m/qz/releases?x=1" becomes "m/qz/releases".
    QString bare = path.section(QLatin1Char('?'), 0, 0);
    while (bare.startsWith(QLatin1Char('/')))
        bare.remove(0, 1);

    // For each key path the last applicable rule decides.
    QList<ResponseRule> deciding;
    for (const ResponseRule &rule : rules) {
        if (!rule.applies(bare, status))
            continue;
        // A later rule for a key path already decided replaces the earlier one in its place, so
        // key paths keep the order they were first seen in.
        auto same = std::find_if(deciding.begin(), deciding.end(),
                                 [&](const ResponseRule &r) { return r.keyPath == rule.keyPath; });
        if (same != deciding.end())
            *same = rule;
        else
            deciding.append(rule);
    }
    MappingResult result;
    // The first failing check wins; an empty error afterwards means the answer can be mapped.
    if (deciding.isEmpty())
        result = failed(QStringLiteral("no response rule for %1 with status %2").arg(bare).arg(status));
    else if (json.trimmed().isEmpty())
        result = failed(QStringLiteral("empty answer"));
    else if (!store_)
        result = failed(QStringLiteral("no store"));

    if (result.error.isEmpty()) {
        // The same bytes as the last answer of this request that was mapped and committed would
        // write nothing new: answer what that mapping answered. Any other write to the store
        // forgets the digests.
        const QString request = requestKey(bare, deciding);
        // The digest covers the raw bytes, so an answer differing only in whitespace is mapped
        // again.
        const QByteArray digest = PartDigests::digestOf(std::string_view(json.constData(), size_t(json.size())));
        const std::optional<CoreDataManager::MappedAnswer> last = store_->mappedAnswer(request);
        // An empty digest never counts as a match.
        if (last && !digest.isEmpty() && last->digest == digest) {
            result.success = true;
            result.unchanged = true;
            result.entity = last->entity;
            result.objects = objectsFrom(last->objects);
            return result;
        }
        mapParsed(*store_, json, deciding, request, digest, result);
    }
    if (!result.success)
        QV_LOG("Mapping of %s failed: %s", qPrintable(bare), qPrintable(result.error));
    return result;
}

MappingResult ObjectMapper::mapReleases(const QByteArray &json, int status) const
{
    return mapResponse(QLatin1String(releasesPath), status, json, responseRules());
}

MappingResult ObjectMapper::mapContents(const QByteArray &json, const QString &type, int status) const
{
    return mapResponse(QLatin1String(contentsPath), status, json, contentsRules(type));
}

void ObjectMapper::mapResponseAsync(const QString &path, int status, const QByteArray &json,
                                    const QList<ResponseRule> &rules, QObject *context, Callback done) const
{
    // The QPointer turns null when the context is destroyed; guarded separates that case from no
    // context given, where the callback still runs.
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    const ObjectMapper self = *this; // keeps the store alive until the work is done
    platform::Dispatch::background([self, path, status, json, rules, guard, guarded, done = std::move(done)] {
        const MappingResult result = self.mapResponse(path, status, json, rules);
        // The result is delivered on the main thread, where the context is checked before the
        // callback runs.
        platform::Dispatch::mainAsync([result, guard, guarded, done] {
            if (guarded && !guard)
                return;
            if (done)
                done(result);
        });
    });
}

void ObjectMapper::mapReleasesAsync(const QByteArray &json, QObject *context, Callback done, int status) const
{
    mapResponseAsync(QLatin1String(releasesPath), status, json, responseRules(), context, std::move(done));
}

void ObjectMapper::mapContentsAsync(const QByteArray &json, const QString &type, QObject *context, Callback done,
                                    int status) const
{
    mapResponseAsync(QLatin1String(contentsPath), status, json, contentsRules(type), context, std::move(done));
}
