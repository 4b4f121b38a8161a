/*
 * The SQLite store, behind a process-wide shared instance created on first use at the documents
 * path. open() makes a writer connection (WAL, schema migration) and a reader connection. A
 * damaged file is moved aside and a new store is created in its place. Writes run in one
 * transaction under writeMutex_ through a Writer that caches prepared statements, and reads such
 * as mappedAnswer take readMutex_ and the reader. Ordinary writes also clear the mapped-answer
 * digest tables, while the MappedRows overload leaves them. bindValue turns QVariant values into
 * SQLite values for both paths.
 */
#include "core/store/CoreDataManager.h"

#include "core/store/StoreSchema.h"
#include "platform/foundation/Files.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

const char *const kDatabaseName = "Quorvane.sqlite";
constexpr int kBusyTimeoutMs = 5000;

std::mutex gInstanceMutex;
std::shared_ptr<CoreDataManager> gInstance;

// The damage that moving the file aside can mend. Anything else (a locked or unreadable
// file, a full disk) leaves the file alone: it may be perfectly good.
bool isDamaged(int code)
{
    // Extended result codes keep the primary code in the low byte. For example,
    // SQLITE_CORRUPT_VTAB (267) masks to 11, which is SQLITE_CORRUPT.
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}

// Thrown when quick_check reports anything other than "ok", so open() treats the file as damaged
// even though SQLite raised no error.
struct DamagedStore : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void configure(SQLite::Database &db)
{
    // foreign_keys holds per connection, which is why both connections go through configure().
    db.exec("PRAGMA foreign_keys = ON");
    db.exec("PRAGMA synchronous = NORMAL");
    // Sorts and temporary tables stay in memory: nothing of the member's content lands in the
    // system's shared temporary folder.
    db.exec("PRAGMA temp_store = MEMORY");
}

} // namespace

CoreDataManager::CoreDataManager(const QString &databasePath)
    : path_(databasePath)
{
    // Failures do not throw out of the constructor; they leave writer_ and reader_ null, and every
    // access checks for that.
    open();
}

CoreDataManager::~CoreDataManager()
{
    close();
}

CoreDataManager &CoreDataManager::instance()
{
    return *sharedInstance();
}

std::shared_ptr<CoreDataManager> CoreDataManager::sharedInstance()
{
    // The mutex covers both the first creation and install(), so two threads never build two
    // stores.
    std::lock_guard lock(gInstanceMutex);
    if (!gInstance) {
        const QString path = platform::Files::documentPath(QLatin1String(kDatabaseName));
        QV_LOG("Store path: %s", qPrintable(path));
        gInstance = std::make_shared<CoreDataManager>(path);
    }
    return gInstance;
}

void CoreDataManager::install(std::unique_ptr<CoreDataManager> store)
{
    std::lock_guard lock(gInstanceMutex);
    // Holders of the previous shared_ptr keep that store alive until they release it.
    gInstance = std::move(store);
}

QString CoreDataManager::applicationDocumentsDirectory()
{
    return platform::Files::documentsDirectory();
}

void CoreDataManager::open()
{
    // Three outcomes: the store opens; the file cannot be opened for another reason and is left
    // alone; or the file is damaged, moved aside and created again.
    try {
        openConnections();
        return;
    } catch (const SQLite::Exception &e) {
        if (!isDamaged(e.getErrorCode())) {
            QV_LOG("Store %s cannot be opened: %s", qPrintable(path_), e.what());
            close();
            return;
        }
        QV_LOG("Store %s is damaged: %s", qPrintable(path_), e.what());
    } catch (const DamagedStore &e) {
        QV_LOG("Store %s is damaged: %s", qPrintable(path_), e.what());
    }
    // Closing releases every handle on the file before it is renamed.
    close();
    moveAside();
    try {
        // A failure on this second attempt leaves the store closed, with null connections.
        openConnections();
    } catch (const std::exception &e) {
        QV_LOG("New store %s cannot be created: %s", qPrintable(path_), e.what());
        close();
    }
}

void CoreDataManager::openConnections()
{
    // Each connection is used by one thread at a time, under its own mutex (writeMutex_,
    // readMutex_): SQLite's own locking on every call would be paid for nothing.
    auto writer = std::make_unique<SQLite::Database>(
        path_.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX, kBusyTimeoutMs);
    // Reading the schema is what finds a file that is no database; quick_check finds damaged pages.
    const std::string check = writer->execAndGet("PRAGMA quick_check").getString();
    if (check != "ok")
        throw DamagedStore(check);
    // WAL is set on the writer before the reader opens. It lets the reader read while the writer
    // writes, and the mode is kept in the file.
    writer->exec("PRAGMA journal_mode = WAL");
    configure(*writer);
    // Migration runs before the reader exists, so the reader never sees an old schema.
    StoreSchema::migrate(*writer);

    // The reader has no OPEN_CREATE, because the writer has already made the file.
    auto reader = std::make_unique<SQLite::Database>(path_.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX,
                                                     kBusyTimeoutMs);
    configure(*reader);

    // The members are assigned only after every step has succeeded, so a throw above leaves them
    // as they were.
    writerSession_ = std::make_unique<Writer>(*writer);
    writer_ = std::move(writer);
    reader_ = std::move(reader);
}

void CoreDataManager::close()
{
    // Taking both mutexes waits out any read or write in progress. Code that takes both must take
    // them in this same order, write then read.
    QMutexLocker writeLock(&writeMutex_);
    QMutexLocker readLock(&readMutex_);
    writerSession_.reset(); // its statements go before their connection
    reader_.reset();
    writer_.reset();
}

void CoreDataManager::moveAside()
{
    // The stamp uses the UTC pattern yyyyMMdd-HHmmss. If that name exists, -2, -3 and so on are
    // appended after the stamp until a free name is found.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path_ + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFile::exists(target); ++n)
        target = path_ + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    // If the rename fails the file is deleted, so a new store can still be created at the same
    // path.
    if (!QFile::rename(path_, target)) {
        QV_LOG("Damaged store %s could not be moved aside; removing it", qPrintable(path_));
        QFile::remove(path_);
    } else {
        QV_LOG("Damaged store moved aside to %s", qPrintable(target));
    }
    // The journal files belong to the old file; a new store must not replay them.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString journal = path_ + QLatin1String(suffix);
        // Each journal file follows the moved file's name with its suffix; if it cannot be moved,
        // it is deleted.
        if (QFile::exists(journal) && !QFile::rename(journal, target + QLatin1String(suffix)))
            QFile::remove(journal);
    }
}

CoreDataManager::Writer::~Writer()
{
    // Every cached statement is finalized here, before its connection closes.
    for (sqlite3_stmt *statement : std::as_const(cache_))
        sqlite3_finalize(statement);
}

sqlite3_stmt *CoreDataManager::Writer::statement(quint64 key, const std::function<std::string()> &sql)
{
    // The cache is keyed by a number the caller chooses, and the `sql` builder runs only on a
    // miss.
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        const std::string text = sql();
        sqlite3_stmt *prepared = nullptr;
        const int rc = sqlite3_prepare_v3(db_.getHandle(), text.c_str(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                          &prepared, nullptr);
        // A statement that fails to prepare is not cached; the next call tries again.
        if (rc != SQLITE_OK)
            throw SQLite::Exception(db_.getHandle(), rc);
        it = cache_.insert(key, prepared);
    }
    // sqlite3_reset restarts the statement but keeps its old bindings, so callers must bind every
    // parameter again.
    sqlite3_reset(*it);
    return *it;
}

void CoreDataManager::Writer::run(sqlite3_stmt *statement)
{
    int rc;
    // Rows a write statement returns are stepped past and discarded.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(statement, rc);
}

void CoreDataManager::Writer::fail(sqlite3_stmt *statement, int code)
{
    // Resetting before throwing leaves the cached statement usable for the next call.
    sqlite3_reset(statement);
    throw SQLite::Exception(db_.getHandle(), code);
}

void CoreDataManager::forgetMappedAnswers(Writer &writer)
{
    // The keys ~0 and ~1 belong to these two statements; other statements must not use them.
    writer.run(writer.statement(~quint64(0), [] { return std::string("DELETE FROM AnswerDigests"); }));
    writer.run(writer.statement(~quint64(1), [] { return std::string("DELETE FROM PartDigests"); }));
}

std::optional<CoreDataManager::MappedAnswer> CoreDataManager::mappedAnswer(const QString &request)
{
    QMutexLocker lock(&readMutex_);
    if (!reader_)
        return std::nullopt;
    try {
        // This statement is prepared on every call on the reader; the Writer's cache is not used.
        SQLite::Statement statement(*reader_, "SELECT digest, entity, objects FROM AnswerDigests WHERE request = ?");
        statement.bind(1, request.toStdString());
        if (!statement.executeStep())
            return std::nullopt;
        auto bytes = [&](int column) {
            const SQLite::Column value = statement.getColumn(column);
            // The blob is copied, so the bytes stay valid after the statement is finalized.
            return QByteArray(static_cast<const char *>(value.getBlob()), value.getBytes());
        };
        return MappedAnswer{bytes(0), QString::fromUtf8(bytes(1)), bytes(2)};
    } catch (const std::exception &e) {
        QV_LOG("Fetch of the mapped answer of %s failed: %s", qPrintable(request), e.what());
        return std::nullopt;
    }
}

bool CoreDataManager::write(const std::function<bool(Writer &)> &work, QString *error)
{
    // What was written may be anything a mapping wrote: the same answer must be mapped again.
    return transact([&](Writer &writer) {
        // When `work` answers false the transaction rolls back and the digest tables are kept.
        if (!work(writer))
            return false;
        forgetMappedAnswers(writer);
        return true;
    }, error);
}

// The MappedRows tag selects this overload, which skips clearing the digests for writes that come
// from a mapping itself.
bool CoreDataManager::write(MappedRows, const std::function<bool(Writer &)> &work, QString *error)
{
    return transact(work, error);
}

bool CoreDataManager::transact(const std::function<bool(Writer &)> &work, QString *error)
{
    QMutexLocker lock(&writeMutex_);
    if (!writer_) {
        if (error)
            *error = QStringLiteral("the store is not open");
        return false;
    }
    try {
        SQLite::Transaction transaction(*writer_);
        if (!work(*writerSession_)) {
            // A message `work` has already written is kept.
            if (error && error->isEmpty())
                *error = QStringLiteral("rolled back");
            return false; // the transaction's destructor rolls back
        }
        // An exception thrown by `work` or by commit is caught below, and the Transaction
        // destructor then rolls back.
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

void CoreDataManager::bindValue(SQLite::Statement &statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    // An invalid QVariant is bound as SQL NULL.
    case QMetaType::UnknownType:
        statement.bind(index);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Booleans and the smaller integer types are bound as 64-bit integers; true becomes 1.
        statement.bind(index, int64_t(value.toLongLong()));
        break;
    case QMetaType::ULongLong: {
        // Beyond the 64-bit signed range no stored id can match; as text it matches nothing
        // instead of wrapping round to a negative number.
        const qulonglong number = value.toULongLong();
        // Example: 18446744073709551615 is bound as the text "18446744073709551615".
        if (number <= qulonglong(std::numeric_limits<qint64>::max()))
            statement.bind(index, int64_t(number));
        else
            statement.bind(index, std::to_string(number));
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole number compares as one, also with a text column ("7", not "7.0").
        const double number = value.toDouble();
        // Example: 7.0 is bound as the integer 7, while 7.5 stays a real. NaN fails the first test
        // and infinity the second, so both are bound as reals. The 9.2e18 limit keeps the cast
        // within the 64-bit signed range.
        if (std::trunc(number) == number && std::fabs(number) < 9.2e18)
            statement.bind(index, int64_t(number));
        else
            statement.bind(index, number);
        break;
    }
    case QMetaType::QDateTime:
        // Milliseconds since the epoch, the same form in which the Classes field `updated` is
        // compared.
        statement.bind(index, int64_t(value.toDateTime().toMSecsSinceEpoch()));
        break;
    default: {
        // A null value of any other type, such as a null QString, is bound as NULL rather than as
        // empty text.
        if (value.isNull()) {
            statement.bind(index);
            break;
        }
        // All other types are bound as their toString() text in UTF-8.
        const QByteArray text = value.toString().toUtf8();
        statement.bind(index, std::string(text.constData(), size_t(text.size())));
    }
    }
}

QList<Classes> CoreDataManager::classes(const Programs &program)
{
    // The arguments to linked are the join table, the join condition, the join table's key column,
    // and the key value.
    return linked<Classes>("Programs_classes", "t.id = j.class_id", "program_id", program.program_id);
}

QList<Excersises> CoreDataManager::excersises_in_class(const Classes &aClass)
{
    return linked<Excersises>("Classes_excersises", "t.track_id = j.track_id", "class_id", aClass.id);
}

// A key with no value becomes an invalid QVariant, which bindValue binds as NULL.
static QVariant keyOf(const std::optional<qint64> &key)
{
    return key ? QVariant(qint64(*key)) : QVariant();
}

QList<Steps> CoreDataManager::steps_in_excersises(const Excersises &track)
{
    return linked<Steps>("Excersises_steps", "t.step_id = j.step_id", "track_id", keyOf(track.track_id));
}

QList<Blocks> CoreDataManager::blocks_in_excersises(const Excersises &track)
{
    // Blocks are joined on both track_id and name, matching the two-column identity of Blocks.
    return linked<Blocks>("Excersises_blocks", "t.track_id = j.track_id AND t.name = j.name", "track_id",
                          keyOf(track.track_id));
}

QList<GripPhotos> CoreDataManager::photos_in_grip(const GripsAssets &assets)
{
    return linked<GripPhotos>("GripsAssets_photos", "t.grip_photo_id = j.grip_photo_id", "grip_asset_id",
                              keyOf(assets.grip_asset_id));
}

QList<MovementPhotos> CoreDataManager::photos_in_movements(const MovementAssets &assets)
{
    return linked<MovementPhotos>("MovementAssets_photos", "t.movement_photo_id = j.movement_photo_id",
                                  "movement_asset_id", keyOf(assets.movement_asset_id));
}
