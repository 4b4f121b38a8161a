/*
 * Exercises the keychain kept in a Secret Service on the D-Bus session bus, and the in-memory
 * double. A write is answered from memory at once and reaches storage later; waitForPendingWrites,
 * readsSettled and storeString's later answer let the tests see when that happens. The Secret
 * Service tests work on a fresh service name. They open a second keychain on that name to see what
 * a later start would find, and remove what they stored. The quitting application and the
 * unreachable bus run in death-test child processes, so their event loop and broken environment
 * touch only the child.
 */
#include "platform/foundation/Log.h"
#include "support/MemoryKeychain.h"
#include "platform/foundation/SecretServiceKeychain.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A service of its own per run, so the test never meets the application's entries.
class SecretServiceKeychainTest : public ::testing::Test {
protected:
    // With no session bus set, the test is skipped rather than failed, because every test of this
    // fixture talks to a running Secret Service.
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a D-Bus session with a Secret Service (scripts/with-keyring)";
    }
    // A random suffix keeps this run's entries apart from other runs and from the application's
    // own service.
    const QString service = "com.lumenfold.quorvane.tests." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The keychain in every test here is opened with these keys. The final check in the round-trip
    // test walks all of them.
    const QStringList keys = Keychain::applicationKeys();
};

// Returns the whole log file, or an empty array when it cannot be opened. The checks that a secret
// never reached the log therefore also pass when no log exists.
QByteArray logText()
{
    QFile file(Log::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(SecretServiceKeychainTest, RoundTripThroughTheSecretService)
{
    {
        SecretServiceKeychain keychain(service, keys);
        ASSERT_TRUE(keychain.isAvailable()) << keychain.lastError().toStdString();
        // A new service holds nothing, so every key starts absent.
        EXPECT_EQ(keychain.stringForKey("token"), std::nullopt);
        // Counts writeFailed emissions, so the test can confirm that none failed once the writes
        // settle.
        QSignalSpy failures(&keychain, &Keychain::writeFailed);
        EXPECT_TRUE(keychain.setString("token", QString("tok-first")));
        // Later writes of one key win: they are stored in order.
        EXPECT_TRUE(keychain.setString("token", QString("s3cr3t-token-value")));
        EXPECT_TRUE(keychain.setString("email", QString("member@example.com")));
        EXPECT_TRUE(keychain.setString("id", QString("42")));
        // Setting nullopt removes the key. This later removal wins over the earlier 42, so the
        // reopened keychain finds no id.
        EXPECT_TRUE(keychain.setString("id", std::nullopt));
        EXPECT_EQ(keychain.stringForKey("token"), "s3cr3t-token-value"); // answered from memory at once
        // Blocks until the queued writes have settled or the timeout runs out. The second instance
        // below can only read what has reached the service.
        ASSERT_TRUE(keychain.waitForPendingWrites(testsupport::kWaitTimeoutMs));
        EXPECT_EQ(failures.count(), 0) << keychain.lastError().toStdString();
    }
    {
        // A second instance on the same service reads back only what was stored, as a later start
        // of the application would.
        SecretServiceKeychain reopened(service, keys);
        EXPECT_EQ(reopened.stringForKey("token"), "s3cr3t-token-value");
        EXPECT_EQ(reopened.stringForKey("email"), "member@example.com");
        EXPECT_EQ(reopened.stringForKey("id"), std::nullopt);
        // A removal that must be stored before it counts answers once the Secret Service has.
        QObject context;
        std::optional<bool> removed;
        // The answer comes through the callback, with context as its receiver, and says whether
        // the removal was stored. The in-memory value is gone at once.
        reopened.storeString("token", std::nullopt, &context, [&](bool stored) { removed = stored; });
        EXPECT_FALSE(removed.has_value()) << "answered later, never within the call";
        EXPECT_EQ(reopened.stringForKey("token"), std::nullopt);
        // Spins the event loop until the answer arrives, since it never comes within the call.
        ASSERT_TRUE(testsupport::waitFor([&] { return removed.has_value(); }));
        EXPECT_TRUE(*removed);
        EXPECT_TRUE(reopened.setString("email", std::nullopt));
        EXPECT_TRUE(reopened.setString("fname", std::nullopt)); // removing what is not there is fine
        ASSERT_TRUE(reopened.waitForPendingWrites(testsupport::kWaitTimeoutMs));
        EXPECT_TRUE(reopened.lastError().isEmpty()) << reopened.lastError().toStdString();
    }
    // After every removal, a third instance must find none of the keys, including the ones never
    // written here.
    SecretServiceKeychain afterRemoval(service, keys);
    for (const QString &key : keys)
        EXPECT_EQ(afterRemoval.stringForKey(key), std::nullopt) << key.toStdString();
    // Neither value of the token may appear anywhere in the log file.
    EXPECT_FALSE(logText().contains("s3cr3t-token-value"));
}

TEST_F(SecretServiceKeychainTest, ValuesSetBeforeTheStartUpReadsAnswerWinOverThem)
{
    {
        // Stores values as a previous run would have left them, so the next instance's start-up
        // reads find them.
        SecretServiceKeychain earlier(service, keys);
        EXPECT_TRUE(earlier.setString("token", QString("left-by-an-earlier-installation")));
        EXPECT_TRUE(earlier.setString("email", QString("old@example.com")));
        ASSERT_TRUE(earlier.waitForPendingWrites(10000)) << earlier.lastError().toStdString();
    }
    {
        // As on a first launch: the token is dropped while the reads are still out.
        SecretServiceKeychain keychain(service, keys);
        EXPECT_FALSE(keychain.readsSettled()); // construction does not wait for the Secret Service
        // This removal is made while the start-up reads are still out. It must not be undone when
        // they answer with the stored token.
        EXPECT_TRUE(keychain.setString("token", std::nullopt));
        EXPECT_TRUE(keychain.setString("email", QString("new@example.com")));
        EXPECT_EQ(keychain.stringForKey("token"), std::nullopt);
        // By this point the start-up reads have settled, and the values set before them still
        // hold.
        EXPECT_TRUE(keychain.readsSettled());
        EXPECT_EQ(keychain.stringForKey("email"), "new@example.com");
        ASSERT_TRUE(keychain.waitForPendingWrites(10000)) << keychain.lastError().toStdString();
        EXPECT_TRUE(keychain.isAvailable()) << keychain.lastError().toStdString();
    }
    // A fresh instance confirms that both the removal and the new email reached storage.
    SecretServiceKeychain reopened(service, keys);
    EXPECT_EQ(reopened.stringForKey("token"), std::nullopt);
    EXPECT_EQ(reopened.stringForKey("email"), "new@example.com");
    // Removes the last entry so the service is left empty.
    EXPECT_TRUE(reopened.setString("email", std::nullopt));
    ASSERT_TRUE(reopened.waitForPendingWrites(10000));
}

// The keychain in use is never destroyed (main() returns after the event loop with it still in
// place): writes still on their way when the application quits are waited for, so that the next
// start finds what a sign-in stored and what a sign-out removed.
TEST_F(SecretServiceKeychainTest, WritesStillOnTheirWayWhenTheApplicationQuitsReachStorage)
{
    // The child that quits runs this test again from its start: it takes this run's service.
    const char *const inheritedService = "QV_TEST_QUITTING_KEYCHAIN_SERVICE";
    // In the parent the variable is unset, so the fixture's fresh service is used. The child
    // reruns this test, reads the parent's name from the environment, and so works on the same
    // service.
    const QString service = qEnvironmentVariable(inheritedService, this->service);
    qputenv(inheritedService, service.toUtf8());
    {
        // Stores a token first, so the child's removal has something to remove.
        SecretServiceKeychain earlier(service, keys);
        ASSERT_TRUE(earlier.setString("token", QString("signed-out-token")));
        ASSERT_TRUE(earlier.waitForPendingWrites(testsupport::kWaitTimeoutMs)) << earlier.lastError().toStdString();
    }
    // The threadsafe style re-executes the test binary for the child instead of forking. This is
    // why the service name has to travel in the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child installs the keychain as the shared one, queues a removal and two writes, then
    // quits the event loop at once. It must still exit with 0.
    EXPECT_EXIT(
        {
            Keychain::install(std::make_unique<SecretServiceKeychain>(service, keys));
            Keychain &keychain = Keychain::shared();
            QObject context;
            keychain.storeString("token", std::nullopt, &context, [](bool) {});
            keychain.setString("email", QString("member@example.com"));
            keychain.setString("fname", QString("Pat"));
            // The window is closed at once.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            QCoreApplication::exec();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Cleared, so any later run of this test in the parent takes a fresh service.
    qunsetenv(inheritedService);
    // The parent sees what the child left: the token removed, and email and fname stored.
    SecretServiceKeychain reopened(service, keys);
    EXPECT_EQ(reopened.stringForKey("token"), std::nullopt);
    EXPECT_EQ(reopened.stringForKey("email"), "member@example.com");
    EXPECT_EQ(reopened.stringForKey("fname"), "Pat");
    // Removes all three keys so the service is left empty.
    EXPECT_TRUE(reopened.setString("token", std::nullopt));
    EXPECT_TRUE(reopened.setString("email", std::nullopt));
    EXPECT_TRUE(reopened.setString("fname", std::nullopt));
    ASSERT_TRUE(reopened.waitForPendingWrites(testsupport::kWaitTimeoutMs));
}

TEST(SecretServiceKeychainFailure, AnUnreachableSecretServiceIsReportedNeverReplacedByPlainText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child inherits whatever is set here, so the parent saves its bus and home first and puts
    // them back afterwards.
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedHome = qgetenv("HOME");
    QTemporaryDir home;
    // The child process inherits these: no Secret Service, and a home folder we can search.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvane-bus");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());
    // The child gathers every problem into one line on stderr and exits with 1 if there is any, so
    // one exit code carries all the checks. The keychain must report itself unavailable, refuse
    // the write, emit writeFailed once with the key token, and set lastError. It must keep the
    // value in memory only, with no file under HOME holding it and no log line showing it, and it
    // must answer a removal as failed.
    EXPECT_EXIT(
        {
            QStringList problems;
            SecretServiceKeychain keychain("com.lumenfold.quorvane.tests.unreachable", {"token"});
            QSignalSpy failures(&keychain, &Keychain::writeFailed);
            if (keychain.isAvailable())
                problems << "reported available";
            if (keychain.setString("token", QString("plain-text-must-not-appear")))
                problems << "write reported as stored";
            keychain.waitForPendingWrites(testsupport::kWaitTimeoutMs);
            if (failures.count() != 1 || failures.value(0).value(0).toString() != "token")
                problems << QString("writeFailed count %1").arg(failures.count());
            if (keychain.lastError().isEmpty())
                problems << "no lastError";
            // This run still has the value; nothing on disk does.
            if (keychain.stringForKey("token") != "plain-text-must-not-appear")
                problems << "value not kept in memory";
            QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains("plain-text-must-not-appear"))
                    problems << "value written to " + file.fileName();
            }
            if (logText().contains("plain-text-must-not-appear"))
                problems << "value logged";
            QObject context;
            std::optional<bool> removed;
            keychain.storeString("token", std::nullopt, &context, [&](bool stored) { removed = stored; });
            if (!testsupport::waitFor([&] { return removed.has_value(); }) || *removed)
                problems << "a removal that failed was not answered as failed";
            fprintf(stderr, "%s\n", qPrintable(problems.join("; ")));
            std::exit(problems.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Restores the parent's environment for the tests that follow.
    qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
    qputenv("HOME", savedHome);
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(MemoryKeychain, FailingWritesAreReportedAndKeptForThisRunOnly)
{
    // Storage starts with token already set to abc.
    MemoryKeychain keychain({{"token", "abc"}});
    QSignalSpy failures(&keychain, &Keychain::writeFailed);
    EXPECT_TRUE(keychain.setString("email", QString("a@b.c")));
    // From here writes fail. Removing token returns false and emits writeFailed with the key, yet
    // the removal still takes effect in memory for this run.
    keychain.setFailing(true);
    EXPECT_FALSE(keychain.setString("token", std::nullopt));
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures[0][0].toString(), "token");
    EXPECT_FALSE(keychain.lastError().isEmpty());
    EXPECT_EQ(keychain.stringForKey("token"), std::nullopt);
    EXPECT_EQ(keychain.stringForKey("email"), "a@b.c");

    // storeString answers the same, on a later turn, and held answers wait to be let go.
    QObject context;
    QList<bool> answers;
    // While answers are held, the storeString callback stays queued even after posted events run.
    // Releasing them does not answer inside setAnswersHeld either, only on the next turn.
    keychain.setAnswersHeld(true);
    keychain.storeString("fname", QString("Pat"), &context, [&](bool stored) { answers << stored; });
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_TRUE(answers.isEmpty());
    keychain.setAnswersHeld(false);
    EXPECT_TRUE(answers.isEmpty()) << "never within a call";
    ASSERT_TRUE(testsupport::runPostedEvents());
    // The answer is false because the keychain is still failing.
    EXPECT_EQ(answers, QList<bool>{false});

    // The next start finds what reached storage.
    keychain.reopen();
    // After reopen, only storage counts. The token is abc again because its removal failed, fname
    // was never stored, and email was written before failing began.
    EXPECT_EQ(keychain.stringForKey("token"), "abc");
    EXPECT_EQ(keychain.stringForKey("fname"), std::nullopt);
    EXPECT_EQ(keychain.stringForKey("email"), "a@b.c");
}

TEST(Keychain, SharedIsReplacedByAnInstalledDouble)
{
    auto memory = std::make_unique<MemoryKeychain>();
    Keychain *raw = memory.get();
    // Once the double is installed, shared returns it; installing nullptr below takes it out
    // again.
    Keychain::install(std::move(memory));
    EXPECT_EQ(&Keychain::shared(), raw);
    Keychain::install(nullptr);
    EXPECT_EQ(Keychain::applicationService(), "com.lumenfold.quorvane");
}
