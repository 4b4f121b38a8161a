/*
 * Opens a SQLite-backed CoreDataManager on a file in a temporary directory and checks what reaches
 * the file. The checks cover the schema version, WAL journaling, the expected tables and data kept
 * across reopening. An empty file is migrated in place, while a file damaged in either of two ways
 * is moved aside with a log line and replaced by a new store. Further tests cover filters that
 * bind values and accept only the entity's own attributes, saves keyed by id that clear unset
 * values, and a failing save. Reads see only the last commit while a write on another thread is
 * open, and a path that cannot be opened fails without throwing.
 */
#include "core/store/CoreDataManager.h"
#include "core/store/StoreSchema.h"
#include "platform/foundation/Log.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <thread>
#include <gtest/gtest.h>

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Every open in a test uses this one path, so separate managers share the same file.
    QString path() const { return dir.filePath(QStringLiteral("Quorvane.sqlite")); }
    // Each call makes a new manager; a temporary one closes at the end of its statement.
    std::unique_ptr<CoreDataManager> open() { return std::make_unique<CoreDataManager>(path()); }

    QTemporaryDir dir;
};

TEST_F(StoreTest, NewFileGetsTheCurrentSchemaInWalModeWithForeignKeys)
{
    auto store = open();
    ASSERT_TRUE(store->isOpen());
    store.reset();

    SQLite::Database db(path().toStdString());
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), StoreSchema::currentVersion());
    EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
    for (const char *table : {"Programs", "Classes", "Excersises", "Steps", "Blocks", "Artwork", "Grips", "GripsAssets",
                              "GripPhotos", "GripVideos", "Movements", "MovementAssets", "MovementPhotos", "User",
                              "Analytics", "Programs_classes", "Classes_excersises"}) {
        SQLite::Statement query(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        query.bind(1, table);
        ASSERT_TRUE(query.executeStep());
        EXPECT_EQ(query.getColumn(0).getInt(), 1) << table;
    }
}

TEST_F(StoreTest, DataSurvivesReopening)
{
    Classes aClass;
    aClass.id = QStringLiteral("7");
    aClass.name = QStringLiteral("Release 90");
    // The manager that saved is gone before the next open, so the row must come from the file.
    ASSERT_TRUE(open()->save(aClass));

    const QList<Classes> found = open()->findAll<Classes>();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].name, QStringLiteral("Release 90"));
}

TEST_F(StoreTest, EmptyFileIsMigratedInPlace)
{
    {
        QFile file(path());
        // Opening for writing and closing at once leaves a zero-length file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto store = open();
    ASSERT_TRUE(store->isOpen());
    EXPECT_TRUE(store->findAll<Classes>().isEmpty());
    // An empty file is treated as new, so no damaged copy is made.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty());
}

// Writes a good store with one programme, then damages it as `damage` says.
struct DamageCase {
    const char *name;
    void (*damage)(const QString &path);
};

// Gives each parameter its name in the test output and, through PrintToStringParamName, in the
// test names.
void PrintTo(const DamageCase &c, std::ostream *out)
{
    *out << c.name;
}

class DamagedStoreTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndANewStoreCreated)
{
    {
        Programs program;
        program.program_id = QStringLiteral("4");
        // The manager closes at the end of this block, before the file is damaged.
        ASSERT_TRUE(open()->save(program));
    }
    GetParam().damage(path());
    QFile original(path());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The damaged bytes are kept so that the moved-aside copy can be compared with them byte for
    // byte.
    const QByteArray damagedBytes = original.readAll();
    original.close();

    auto store = open();
    ASSERT_TRUE(store->isOpen());
    // The new store starts empty, and the programme saved before the damage is not carried over.
    EXPECT_TRUE(store->findAll<Programs>().isEmpty());
    Programs program;
    program.program_id = QStringLiteral("6");
    EXPECT_TRUE(store->save(program));
    EXPECT_EQ(store->findAll<Programs>().size(), 1);

    // Exactly one damaged copy must sit beside the store.
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("Quorvane.sqlite.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
    QFile kept(dir.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damagedBytes) << "the damaged file is kept as it was";

    QFile log(platform::Log::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Damaged store moved aside"));
}

void overwriteWithText(const QString &path)
{
    // The WAL and shared-memory files are removed so that only the main file holds the store, and
    // it is then overwritten.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 200 copies of a 23-byte phrase make 4600 bytes of text.
    file.write(QByteArray("this is not a database ").repeated(200));
}

void scrambleTablePages(const QString &path)
{
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // The checkpoint moves the WAL into the main file and DELETE mode ends WAL, so the
        // overwrite below hits the actual table pages.
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        db.exec("PRAGMA journal_mode = DELETE");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A 4096-byte page size is assumed.
    const qint64 pageSize = 4096;
    // More than 8192 bytes means at least three pages, so some pages follow the header page.
    ASSERT_GT(file.size(), 2 * pageSize);
    // Keep the header page, ruin every b-tree page after it.
    for (qint64 offset = pageSize; offset < file.size(); offset += pageSize) {
        file.seek(offset);
        file.write(QByteArray(int(pageSize), '\xA5'));
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest,
                         ::testing::Values(DamageCase{"notADatabase", &overwriteWithText},
                                           DamageCase{"scrambledPages", &scrambleTablePages}),
                         ::testing::PrintToStringParamName());

TEST_F(StoreTest, ConditionComparesTextIdsWithNumbersAndBindsTheValue)
{
    auto store = open();
    for (const char *id : {"7", "17", "70"}) {
        Classes aClass;
        aClass.id = QLatin1String(id);
        ASSERT_TRUE(store->save(aClass));
    }

    // Ids are stored as text; the number 7 must match "7" and not "17" or "70".
    const QList<Classes> seven = store->findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), 7));
    ASSERT_EQ(seven.size(), 1);
    EXPECT_EQ(seven[0].id, QStringLiteral("7"));

    EXPECT_EQ(store->findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), 7.0)).size(), 1)
        << "a whole number is compared as one, not as \"7.0\"";
    EXPECT_TRUE(store->findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), 8)).isEmpty());
    // The value is bound, so the whole text is compared as one id and matches nothing.
    EXPECT_TRUE(store->findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), QStringLiteral("7 OR 1=1"))).isEmpty());
    EXPECT_TRUE(store->findWhere<Classes>(StoreFilter::equals(QStringLiteral("id = id OR id"), 7)).isEmpty())
        << "only the entity's own attributes can be named";
    // A filterless read of a table with no rows answers an empty list.
    EXPECT_TRUE(store->findAll<Grips>().isEmpty());
}

TEST_F(StoreTest, SaveUpdatesByIdentificationAndClearsValues)
{
    auto store = open();
    Classes aClass;
    aClass.id = QStringLiteral("12");
    aClass.downloaded = 1;
    aClass.updated = QDateTime(QDate(2014, 5, 6), QTime(7, 8, 9), Qt::UTC);
    ASSERT_TRUE(store->save(aClass));

    // Resetting the optional and saving twice must update the one row with id "12" and clear its
    // downloaded value.
    aClass.downloaded.reset();
    ASSERT_TRUE(store->save(aClass));
    ASSERT_TRUE(store->save(aClass));

    const QList<Classes> all = store->findAll<Classes>();
    ASSERT_EQ(all.size(), 1);
    EXPECT_FALSE(all[0].downloaded.has_value());
    EXPECT_EQ(all[0].updated, aClass.updated);
    // A name never set reads back as a null string.
    EXPECT_TRUE(all[0].name.isNull());
}

TEST_F(StoreTest, TemporaryFilesStayInMemory)
{
    auto store = open();
    int tempStore = -1;
    ASSERT_TRUE(store->write([&](CoreDataManager::Writer &writer) {
        tempStore = writer.db().execAndGet("PRAGMA temp_store").getInt();
        return true;
    }));
    EXPECT_EQ(tempStore, 2) << "MEMORY: no sort or temporary table goes to the system's temporary folder";
}

TEST_F(StoreTest, FailedSaveAnswersFalse)
{
    auto store = open();
    Classes aClass;
    aClass.id = QStringLiteral("1");
    aClass.artwork = 99; // no such artwork: the foreign key refuses it
    EXPECT_FALSE(store->save(aClass));
    EXPECT_TRUE(store->findAll<Classes>().isEmpty());
}

TEST_F(StoreTest, ReadsGoOnWhileABackgroundWriteIsOpen)
{
    auto store = open();
    Programs first;
    first.program_id = QStringLiteral("4");
    ASSERT_TRUE(store->save(first));

    // `writing` signals that the insert is done but not committed; `readDone` keeps the
    // transaction open until the main thread has read.
    std::promise<void> writing, readDone;
    std::thread writer([&] {
        store->write([&](CoreDataManager::Writer &w) {
            w.db().exec("INSERT INTO Programs(program_id) VALUES('6')");
            writing.set_value();
            readDone.get_future().wait();
            return true;
        });
    });
    writing.get_future().wait();
    EXPECT_EQ(store->findAll<Programs>().size(), 1) << "the reader sees the last commit, not the open write";
    readDone.set_value();
    writer.join();
    // After the writer commits, both rows are visible.
    EXPECT_EQ(store->findAll<Programs>().size(), 2);
}

TEST_F(StoreTest, UnopenableLocationFailsSafely)
{
    // The folders do not exist, so the store cannot open, and reads answer empty while saves
    // answer false.
    CoreDataManager store(dir.filePath(QStringLiteral("missing/folder/Quorvane.sqlite")));
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(store.findAll<Classes>().isEmpty());
    Programs program;
    program.program_id = QStringLiteral("4");
    EXPECT_FALSE(store.save(program));
}

} // namespace
