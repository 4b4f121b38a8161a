#pragma once

#include "core/store/Analytics.h"
#include "core/store/Artwork.h"
#include "core/store/Blocks.h"
#include "core/store/Classes.h"
#include "core/store/Excersises.h"
#include "core/store/GripPhotos.h"
#include "core/store/GripVideos.h"
#include "core/store/Grips.h"
#include "core/store/GripsAssets.h"
#include "core/store/MovementAssets.h"
#include "core/store/MovementPhotos.h"
#include "core/store/Movements.h"
#include "core/store/Programs.h"
#include "core/store/Steps.h"
#include "core/store/StoreFilter.h"
#include "core/store/User.h"
#include "platform/foundation/Log.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QHash>

#include <QMutex>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

class RowWriter;
struct sqlite3_stmt;

// The on-device store: every entity in one SQLite file. Screens read through the reading
// connection on the main thread; the object mapping and saves write through a second connection,
// one transaction at a time, from any thread (WAL lets both go on at once).
class CoreDataManager {
public:
    // Opens the store at `databasePath`, creating or migrating its tables. A file that is not a
    // database or is corrupt is moved aside under a timestamped name, logged, and created anew.
    explicit CoreDataManager(const QString &databasePath);
    ~CoreDataManager();
    CoreDataManager(const CoreDataManager &) = delete;
    CoreDataManager &operator=(const CoreDataManager &) = delete;

    // The process's store on "Quorvane.sqlite" in the data folder, opened on first use.
    static CoreDataManager &instance();
    static std::shared_ptr<CoreDataManager> sharedInstance();
    // Puts another store in place (tests); nullptr goes back to the lazily opened default. Work
    // already under way keeps the store it started with.
    static void install(std::unique_ptr<CoreDataManager> store);
    static QString applicationDocumentsDirectory();

    QString databasePath() const { return path_; }
    // False only when not even a new file could be made; then reads answer nothing and
    // writes fail.
    bool isOpen() const { return writer_ != nullptr; }

    // Every stored object of the entity, in no particular order.
    template <class E> QList<E> findAll();
    // The objects whose attribute equals the filter's value; an unknown attribute matches nothing.
    template <class E> QList<E> findWhere(const StoreFilter &filter);

    // To-many relationships, in the order of the answer that linked them.
    QList<Classes> classes(const Programs &program);
    QList<Excersises> excersises_in_class(const Classes &aClass);
    QList<Steps> steps_in_excersises(const Excersises &track);
    QList<Blocks> blocks_in_excersises(const Excersises &track);
    QList<GripPhotos> photos_in_grip(const GripsAssets &assets);
    QList<MovementPhotos> photos_in_movements(const MovementAssets &assets);

    // Writes every attribute of `object` (found by its identification, or inserted) and commits.
    // A failure is logged and answered false.
    template <class E> bool save(const E &object);
    // Writes only the named attributes of `object` to its stored row, found by its identification;
    // every other column keeps what is stored, so a copy read earlier never puts back values that
    // were written since. Answers false (logged) for an unknown or identifying column, an object
    // that is not stored, or a failed write.
    template <class E> bool update(const E &object, std::initializer_list<const char *> columns);

    // The writing connection during one transaction, with prepared statements kept across
    // transactions under keys the caller chooses (`sql` runs once, when the key is new).
    class Writer {
    public:
        explicit Writer(SQLite::Database &db) : db_(db) {}
        ~Writer();
        Writer(const Writer &) = delete;
        Writer &operator=(const Writer &) = delete;
        SQLite::Database &db() { return db_; }
        // The statement, reset and ready for new bindings.
        sqlite3_stmt *statement(quint64 key, const std::function<std::string()> &sql);
        // Runs a statement that answers no rows; throws SQLite::Exception on failure.
        void run(sqlite3_stmt *statement);
        // Resets a statement whose step answered `code` and throws it as a SQLite::Exception.
        [[noreturn]] void fail(sqlite3_stmt *statement, int code);

    private:
        SQLite::Database &db_;
        QHash<quint64, sqlite3_stmt *> cache_;
    };
    // Runs `work` in one transaction on the writing connection, after any other write: commits
    // when it answers true, rolls back when it answers false or throws. Answers whether it
    // committed. It forgets every digest of mapped answers (so do save() and update(), which go
    // through it): whatever it wrote, the same answer is mapped again.
    bool write(const std::function<bool(Writer &)> &work, QString *error = nullptr);

    // What the object mapper's writer alone can make: the key to a write that keeps the digests.
    class MappedRows {
        friend class ::RowWriter;
        MappedRows() = default;
    };
    // write() for the object mapper, which writes the digests of what it maps in its transaction
    // and must not forget them.
    bool write(MappedRows, const std::function<bool(Writer &)> &work, QString *error = nullptr);

    // The last answer of a mapped request that was committed (table AnswerDigests, written by the
    // object mapper in its transaction): its digest, and the entity and top-level objects (a
    // JSON list) the mapping answered. Every other write forgets every digest, so that an answer
    // the same as before is mapped again once anything else has changed the store.
    struct MappedAnswer {
        QByteArray digest;
        QString entity;
        QByteArray objects;
    };
    std::optional<MappedAnswer> mappedAnswer(const QString &request);

private:
    static void forgetMappedAnswers(Writer &writer);
    bool transact(const std::function<bool(Writer &)> &work, QString *error);
    void open();
    void openConnections();
    void close();
    void moveAside();

    template <class E> static std::string selectColumns(const char *alias);
    template <class E> static E readRow(SQLite::Statement &statement);
    template <class E> static bool hasColumn(const QString &column);
    static void bindValue(SQLite::Statement &statement, int index, const QVariant &value);
    template <class E>
    static void bindField(SQLite::Statement &statement, int index, const E &object, const EntityField<E> &field);
    template <class E> static int fieldIndex(const char *column);
    template <class E> static void logFailedSave(const E &object, const QString &error);
    template <class E>
    QList<E> select(const std::string &sql, const std::function<void(SQLite::Statement &)> &bind);
    template <class E>
    QList<E> linked(const char *joinTable, const char *joinOn, const char *parentColumn, const QVariant &key);

    QString path_;
    QMutex readMutex_;
    QMutex writeMutex_;
    std::unique_ptr<SQLite::Database> reader_;
    std::unique_ptr<SQLite::Database> writer_;
    std::unique_ptr<Writer> writerSession_;
};

template <class E> std::string CoreDataManager::selectColumns(const char *alias)
{
    std::string out;
    for (const auto &field : E::fields()) {
        if (!out.empty())
            out += ", ";
        out += std::string(alias) + ".\"" + field.column + '"';
    }
    return out;
}

template <class E> E CoreDataManager::readRow(SQLite::Statement &statement)
{
    E object;
    int index = 0;
    for (const auto &field : E::fields()) {
        const SQLite::Column column = statement.getColumn(index++);
        std::visit([&](auto member) {
            using T = std::remove_cvref_t<decltype(object.*member)>;
            if (column.isNull())
                object.*member = T();
            else if constexpr (std::is_same_v<T, QString>)
                object.*member = QString::fromUtf8(static_cast<const char *>(column.getBlob()), column.getBytes());
            else if constexpr (std::is_same_v<T, QDateTime>)
                object.*member = QDateTime::fromMSecsSinceEpoch(column.getInt64(), Qt::UTC);
            else
                object.*member = column.getInt64();
        }, field.member);
    }
    return object;
}

template <class E> bool CoreDataManager::hasColumn(const QString &column)
{
    for (const auto &field : E::fields())
        if (column == QLatin1String(field.column))
            return true;
    return false;
}

template <class E> int CoreDataManager::fieldIndex(const char *column)
{
    const auto &fields = E::fields();
    for (int i = 0; i < fields.size(); ++i)
        if (qstrcmp(column, fields[i].column) == 0)
            return i;
    return -1;
}

template <class E>
void CoreDataManager::bindField(SQLite::Statement &statement, int index, const E &object, const EntityField<E> &field)
{
    std::visit([&](auto member) {
        using T = std::remove_cvref_t<decltype(object.*member)>;
        const auto &value = object.*member;
        if constexpr (std::is_same_v<T, QString>)
            bindValue(statement, index, value.isNull() ? QVariant() : QVariant(value));
        else if constexpr (std::is_same_v<T, QDateTime>)
            bindValue(statement, index, value.isValid() ? QVariant(value.toMSecsSinceEpoch()) : QVariant());
        else
            bindValue(statement, index, value ? QVariant(qint64(*value)) : QVariant());
    }, field.member);
}

template <class E> void CoreDataManager::logFailedSave(const E &object, const QString &error)
{
    const auto &key = E::fields().constFirst();
    QString described = QLatin1String(E::entityName);
    if (E::keyColumns > 0)
        std::visit([&](auto member) {
            using T = std::remove_cvref_t<decltype(object.*member)>;
            if constexpr (std::is_same_v<T, QString>)
                described += QLatin1Char(' ') + object.*member;
            else if constexpr (std::is_same_v<T, std::optional<qint64>>)
                described += QLatin1Char(' ') + ((object.*member) ? QString::number(*(object.*member)) : QString());
        }, key.member);
    QV_LOG("Unresolved error in saving context for entity:\n%s!\nError: %s", qPrintable(described), qPrintable(error));
}

template <class E>
QList<E> CoreDataManager::select(const std::string &sql, const std::function<void(SQLite::Statement &)> &bind)
{
    QList<E> out;
    QMutexLocker lock(&readMutex_);
    if (!reader_)
        return out;
    try {
        SQLite::Statement statement(*reader_, sql);
        bind(statement);
        while (statement.executeStep())
            out.append(readRow<E>(statement));
    } catch (const std::exception &e) {
        QV_LOG("Fetch of %s failed: %s", E::entityName, e.what());
        out.clear();
    }
    return out;
}

template <class E> QList<E> CoreDataManager::findAll()
{
    return select<E>("SELECT " + selectColumns<E>("t") + " FROM \"" + E::entityName + "\" t",
                     [](SQLite::Statement &) {});
}

template <class E> QList<E> CoreDataManager::findWhere(const StoreFilter &filter)
{
    if (!hasColumn<E>(filter.attribute)) {
        QV_LOG("%s has no attribute %s", E::entityName, qPrintable(filter.attribute));
        return {};
    }
    return select<E>("SELECT " + selectColumns<E>("t") + " FROM \"" + E::entityName + "\" t WHERE t.\""
                         + filter.attribute.toStdString() + "\" = ?",
                     [&](SQLite::Statement &statement) { bindValue(statement, 1, filter.value); });
}

template <class E>
QList<E> CoreDataManager::linked(const char *joinTable, const char *joinOn, const char *parentColumn,
                                 const QVariant &key)
{
    return select<E>("SELECT " + selectColumns<E>("t") + " FROM \"" + joinTable + "\" j JOIN \"" + E::entityName
                         + "\" t ON " + joinOn + " WHERE j.\"" + parentColumn + "\" = ? ORDER BY j.position",
                     [&](SQLite::Statement &statement) { bindValue(statement, 1, key); });
}

template <class E> bool CoreDataManager::save(const E &object)
{
    std::string columns, values, keys, updates;
    int index = 0;
    for (const auto &field : E::fields()) {
        const std::string quoted = std::string("\"") + field.column + '"';
        columns += (index ? ", " : "") + quoted;
        values += index ? ", ?" : "?";
        if (index < E::keyColumns)
            keys += (index ? ", " : "") + quoted;
        else
            updates += (updates.empty() ? "" : ", ") + quoted + " = excluded." + quoted;
        ++index;
    }
    std::string sql = std::string("INSERT INTO \"") + E::entityName + "\"(" + columns + ") VALUES(" + values + ")";
    if (E::keyColumns > 0)
        sql += " ON CONFLICT(" + keys + ") DO " + (updates.empty() ? "NOTHING" : "UPDATE SET " + updates);

    QString error;
    const bool saved = write([&](Writer &writer) {
        SQLite::Statement statement(writer.db(), sql);
        int position = 1;
        for (const auto &field : E::fields())
            bindField(statement, position++, object, field);
        statement.exec();
        return true;
    }, &error);
    if (!saved)
        logFailedSave(object, error);
    return saved;
}

template <class E> bool CoreDataManager::update(const E &object, std::initializer_list<const char *> columns)
{
    static_assert(E::keyColumns > 0, "an update finds its row by the identification");
    const auto &fields = E::fields();
    std::string sets, where;
    QList<int> bound; // field indexes in the order of the parameters
    for (const char *column : columns) {
        const int index = fieldIndex<E>(column);
        if (index < E::keyColumns) {
            QV_LOG("%s cannot update attribute %s", E::entityName, column);
            return false;
        }
        // Appended piece by piece: a string literal put before a temporary string makes GCC's
        // optimiser warn of overlapping copies that cannot happen (-Wrestrict).
        sets += sets.empty() ? "\"" : ", \"";
        sets += column;
        sets += "\" = ?";
        bound.append(index);
    }
    if (bound.isEmpty())
        return true;
    for (int index = 0; index < E::keyColumns; ++index) {
        where += index ? " AND \"" : "\"";
        where += fields[index].column;
        where += "\" = ?";
        bound.append(index);
    }
    const std::string sql = std::string("UPDATE \"") + E::entityName + "\" SET " + sets + " WHERE " + where;

    QString error;
    const bool updated = write([&](Writer &writer) {
        SQLite::Statement statement(writer.db(), sql);
        int position = 1;
        for (const int index : std::as_const(bound))
            bindField(statement, position++, object, fields[index]);
        if (statement.exec() == 0) {
            error = QStringLiteral("not stored");
            return false;
        }
        return true;
    }, &error);
    if (!updated)
        logFailedSave(object, error);
    return updated;
}
