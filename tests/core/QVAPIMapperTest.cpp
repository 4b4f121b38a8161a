/*
 * Exercises QVAPIMapper end to end against a SampleServer that the suite starts once, checking the
 * requests it sends, the notices it posts, the alerts it shows, whether it hides the loader, and
 * what it leaves in the keychain and the SQLite store. Each test gets a fresh fixture: SetUp
 * installs a new store in a temporary directory, a memory keychain, a fixed device profile,
 * instant animation, a new mapper and a NoticeRecorder, and TearDown takes them down again. Per
 * case, the server's behaviour is bent with Script values built by scripted, dropped and cutOff.
 * Most tests loop over a table of cases, resetting alerts, notices, scripts and requests at the
 * top of each pass. The mapper answers asynchronously, so each step waits through settle or
 * waitFor on a visible effect before checking anything.
 */
#include "core/api/QVAPIMapper.h"
#include "core/common/StorageKeys.h"
#include "core/services/SVConfigService.h"
#include "core/store/CoreDataManager.h"
#include "core/common/NotificationNames.h"
#include "core/common/UtilityClass.h"
#include "platform/foundation/Dispatch.h"
#include "support/FixedDeviceProfile.h"
#include "platform/foundation/Log.h"
#include "support/MemoryKeychain.h"
#include "support/MemoryUserDefaults.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "support/RecordingDeviceIdentifier.h"
#include "platform/services/SignalCrashReporter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LoaderOverlay.h"
#include "platform/ui/ViewController.h"

#include "SampleServer.h"
#include "support/Wait.h"

#include <SQLiteCpp/Database.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::AlertRecord;
using platform::AlertView;
using sample::SampleServer;
using sample::Script;
using testsupport::runPostedEvents;
using testsupport::waitFor;

namespace {

// Password the sample server accepts for its instructor: sign-ins with it end in a stored session.
// NeitherPasswordNorTokenIsLogged also searches the log file for it.
const QString kPassword = QStringLiteral("pulse-2026");

// A scripted answer in place of the sample server's own.
Script scripted(int status, const QByteArray &body, int times = -1)
{
    // A default Script with status, body and times copied in; any other field keeps Script's own
    // default.
    Script script;
    script.status = status;
    script.body = body;
    script.times = times;
    return script;
}

// The headers go out, then the connection closes before any of the body.
Script dropped()
{
    Script script;
    // Zero body bytes go out; status and body are left as Script's defaults.
    script.dropAfterBytes = 0;
    return script;
}

// The headers and the first `bytes` of the body go out, then the connection closes: an answer
// cut off mid-way, as when the client stops reading one that is too large.
Script cutOff(int bytes, int status = 0, const QByteArray &body = {})
{
    // Starts from scripted so that status and body are set, then limits the body. In the failed
    // sign-in table, cutOff(14, 401, ...) sends only the first 14 bytes of a JSON body, so the
    // client gets an unfinished answer instead of the message.
    Script script = scripted(status, body);
    script.dropAfterBytes = bytes;
    return script;
}

// One notice as the recorder saw it. Name, object and user info are copied out of the
// platform::Notification so they can be inspected after it is gone.
struct Posted {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Every notice the API client posts, in order.
class NoticeRecorder : public QObject {
public:
    // Subscribes to the six notice names these tests check, all with one handler that appends to
    // posted; a notice under any other name is never recorded.
    NoticeRecorder()
    {
        for (const QLatin1String name :
             {qv::notification::LoginViewController, qv::notification::AutoLoginStatus,
              qv::notification::ResetSuccessViewController, qv::notification::RegistrationViewController,
              qv::notification::ReleaseDataReceived, qv::notification::GripsDataReceived}) {
            // The recorder is the observer. ReleasesLandInTheStoreBeforeSuccessIsPosted registers
            // a second handler under the same observer object.
            platform::NotificationCenter::defaultCenter().addObserver(this, name, [this](const platform::Notification &n) {
                posted.append({n.name, n.object, n.userInfo});
            });
        }
    }
    // Filters posted by exact name and keeps arrival order. settle counts the result to decide
    // that a request has been handled.
    QList<Posted> named(const QString &name) const
    {
        QList<Posted> out;
        for (const Posted &p : posted)
            if (p.name == name)
                out.append(p);
        return out;
    }
    // Every recorded notice in arrival order. Table-driven tests clear it at the top of each case,
    // so posted[0] always refers to the current case.
    QList<Posted> posted;
};

// Fixture shared by every test. The server is static and lives for the whole suite; everything
// else is rebuilt per test.
class QVAPIMapperTest : public ::testing::Test {
protected:
    // There is one server for the suite, so SetUp clears its scripts and recorded requests instead
    // of starting a new one.
    static void SetUpTestSuite()
    {
        server = new SampleServer();
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // storeDir is a new temporary directory for each test, so each database starts empty. The
    // mapper and recorder are created last, after the services are installed and the server's
    // state is cleared.
    void SetUp() override
    {
        ASSERT_TRUE(storeDir.isValid());
        // rows() and the tests that open SQLite directly reach this same file through
        // databasePath().
        CoreDataManager::install(std::make_unique<CoreDataManager>(storeDir.filePath(QStringLiteral("Quorvane.sqlite"))));
        platform::Keychain::install(std::make_unique<platform::MemoryKeychain>());
        platform::CrashReporter::install(std::make_unique<platform::SignalCrashReporter>());
        // The profile's name and type strings are the device_name and device_type that the token
        // sign-in test expects in its form.
        platform::DeviceProfile::install(std::make_unique<platform::FixedDeviceProfile>(
            568, QStringLiteral("7.0"), QStringLiteral("Studio phone"), QStringLiteral("Linux desktop")));
        platform::DeviceIdentifier::install(std::make_unique<platform::RecordingDeviceIdentifier>());
        platform::Animator::install(nullptr);
        // With instant animation, loaderHidden and the alert checks see the final state without
        // waiting for a transition.
        platform::Animator::shared().setInstant(true);
        // Alerts, scripts and requests left over from the previous test are wiped, so alerts() and
        // requests() start empty.
        AlertView::resetRecord();
        server->clearScripts();
        server->clearRequests();
        // The base URL is built from the running server's host, so this mapper talks to the sample
        // server and not to the configured endpoint.
        api = std::make_unique<QVAPIMapper>(QStringLiteral("http://") + server->apiHost());
        recorder = std::make_unique<NoticeRecorder>();
    }

    // Alerts are dismissed and the mapper, recorder and screen are destroyed first. Then
    // background work is awaited and deferred deletes are flushed, and only after that are the
    // store and services uninstalled, so queued work still runs while they exist.
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss(false);
        api.reset();
        recorder.reset();
        // screen is created only by showLoader, so it may still be null here; deleting null does
        // nothing.
        delete screen;
        platform::Dispatch::waitForBackground();
        testsupport::flushDeletes();
        CoreDataManager::install(nullptr);
        platform::Keychain::install(nullptr);
        platform::CrashReporter::install(nullptr);
        platform::DeviceProfile::install(nullptr);
        platform::DeviceIdentifier::install(nullptr);
        // SetUp never installs UserDefaults. This undoes the ones the sign-out test installs.
        platform::UserDefaults::install(nullptr);
        platform::Animator::install(nullptr); // the real one goes while the application still runs
    }

    // The static_cast holds only while the installed keychain is a MemoryKeychain. SetUp and every
    // test that reinstalls one use that type.
    static platform::MemoryKeychain &keychain()
    {
        return static_cast<platform::MemoryKeychain &>(platform::Keychain::shared());
    }

    // Shows the loader as a screen would before a request.
    void showLoader()
    {
        if (!screen)
            screen = new platform::ViewController();
        UtilityClass::ShowLoader(QStringLiteral("Please Wait..."), screen);
        // Reads back the overlay that ShowLoader just put up, so loaderHidden checks the very
        // object the mapper has to hide.
        loader = UtilityClass::activityIndicatorView();
        ASSERT_TRUE(loader && loader->isShowing());
    }
    // A loader that was never shown, or whose overlay was deleted so that the QPointer is null,
    // counts as not hidden. Only an existing overlay that has stopped showing counts as hidden.
    bool loaderHidden() const { return loader && !loader->isShowing(); }

    // Waits until the request that the last call sent has been answered and handled.
    bool settle(const QString &notice, int count = 1)
    {
        return waitFor([&] { return recorder->named(notice).size() >= count; });
    }

    // Uses the five-argument loginAuth, not the one-argument token overload. The device name, type
    // and udid are passed in here, and the first test checks that they arrive unchanged as form
    // fields.
    void signIn(const QString &email = QStringLiteral("instructor@quorvane.test"), const QString &password = kPassword)
    {
        api->loginAuth(email, password, QStringLiteral("Studio phone"), QStringLiteral("Linux desktop"),
                       QStringLiteral("1:DEVICE"));
    }

    // Alerts recorded since the last AlertView::resetRecord. SetUp and the table loops reset it,
    // so index 0 is the current case's first alert.
    QList<AlertRecord> alerts() const { return AlertView::shownSinceReset(); }

    // Opens its own connection on the store's file, so it counts rows that CoreDataManager has
    // committed. The table name is pasted into the SQL between quotes, and only the fixed table
    // names of these tests are passed.
    int rows(const char *table) const
    {
        SQLite::Database db(CoreDataManager::sharedInstance()->databasePath().toStdString());
        return db.execAndGet(std::string("SELECT count(*) FROM \"") + table + "\"").getInt();
    }

    // Set in SetUpTestSuite and deleted in TearDownTestSuite; shared by every test in the suite.
    static inline SampleServer *server = nullptr;
    QTemporaryDir storeDir;
    std::unique_ptr<QVAPIMapper> api;
    std::unique_ptr<NoticeRecorder> recorder;
    platform::ViewController *screen = nullptr;
    QPointer<platform::LoaderOverlay> loader;
};

// ---- sign-in

TEST_F(QVAPIMapperTest, SignInSendsTheFormAndStoresTheSession)
{
    // instructor() describes the account the sample server knows, so the stored session is checked
    // against its email, first name, token and id.
    const sample::Account member = server->instructor();
    signIn();
    ASSERT_TRUE(settle(qv::notification::LoginViewController));

    const QList<sample::ReceivedRequest> requests = server->requests();
    ASSERT_EQ(requests.size(), 1);
    const sample::ReceivedRequest &request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/m/qz/auth.json");
    EXPECT_EQ(request.headers.value("customer"), "QZ");
    // A fresh mapper sends no token header with a password sign-in.
    EXPECT_FALSE(request.headers.contains("token"));
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    EXPECT_EQ(request.fields, (QMap<QString, QString>{{"email", member.email},
                                                       {"password", kPassword},
                                                       {"device_name", "Studio phone"},
                                                       {"device_type", "Linux desktop"},
                                                       {"udid", "1:DEVICE"}}));

    // The whole hash is compared, so any extra key the mapper writes fails the test. The numeric
    // id is stored as its decimal text.
    EXPECT_EQ(keychain().values(), (QHash<QString, QString>{{"email", member.email},
                                                             {"fname", member.firstName},
                                                             {"token", member.token},
                                                             {"LOGIN-STATUS", "TRUE"},
                                                             {"id", QString::number(member.id)}}));
    EXPECT_EQ(platform::CrashReporter::shared().userIdentifier(), member.email);
    // Exactly one notice, carrying neither user info nor an object.
    ASSERT_EQ(recorder->posted.size(), 1);
    EXPECT_TRUE(recorder->posted[0].userInfo.isEmpty());
    EXPECT_FALSE(recorder->posted[0].object.isValid());
    EXPECT_TRUE(alerts().isEmpty());
}

// Answers 200 with a JSON object: what the keychain holds afterwards. A member from before has
// left a session behind.
TEST_F(QVAPIMapperTest, SignInAnswerDecidesTheStoredSession)
{
    struct Case {
        const char *name;
        QByteArray body;
        QHash<QString, QString> keychain;
    };
    // Every case starts from this leftover session. A key missing from the expected hash therefore
    // shows that the mapper removed it, not merely that it skipped writing it: the token in the
    // last two cases, the id in the fraction case.
    const QHash<QString, QString> earlier{{"email", "earlier@quorvane.test"}, {"fname", "Earl"},
                                          {"token", "earlier-token"}, {"LOGIN-STATUS", "TRUE"}, {"id", "3"}};
    // result null still yields TRUE. In these cases only a missing result key, or a user without a
    // token, yields FALSE. 9007199254740993 is 2^53 + 1; as a double it would round to
    // 9007199254740992, so the expected "...993" proves the digits are kept.
    const Case cases[] = {
        {"numeric id is stored as its decimal text",
         R"({"result": 1, "user": {"id": 57, "email": "a@b.test", "fname": "Ann", "token": "t-57"}})",
         {{"email", "a@b.test"}, {"fname", "Ann"}, {"token", "t-57"}, {"LOGIN-STATUS", "TRUE"}, {"id", "57"}}},
        {"textual id too",
         R"({"result": null, "user": {"id": "57", "email": "a@b.test", "fname": "Ann", "token": "t-57"}})",
         {{"email", "a@b.test"}, {"fname", "Ann"}, {"token", "t-57"}, {"LOGIN-STATUS", "TRUE"}, {"id", "57"}}},
        {"an id beyond 53 bits keeps every digit",
         R"({"result": 1, "user": {"id": 9007199254740993, "email": "a@b.test", "fname": "Ann", "token": "t-57"}})",
         {{"email", "a@b.test"}, {"fname", "Ann"}, {"token", "t-57"}, {"LOGIN-STATUS", "TRUE"}, {"id", "9007199254740993"}}},
        {"a fraction is no id",
         R"({"result": 1, "user": {"id": 57.5, "email": "a@b.test", "fname": "Ann", "token": "t-57"}})",
         {{"email", "a@b.test"}, {"fname", "Ann"}, {"token", "t-57"}, {"LOGIN-STATUS", "TRUE"}}},
        {"no result: not signed in, and no token stays",
         R"({"user": {"id": 57, "email": "a@b.test", "fname": "Ann", "token": "t-57"}})",
         {{"email", "a@b.test"}, {"fname", "Ann"}, {"LOGIN-STATUS", "FALSE"}, {"id", "57"}}},
        {"a result without a token is no session either",
         R"({"result": "success", "user": {"id": 57, "email": "a@b.test", "fname": "Ann"}})",
         {{"email", "a@b.test"}, {"fname", "Ann"}, {"LOGIN-STATUS", "FALSE"}, {"id", "57"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Keychain::install(std::make_unique<platform::MemoryKeychain>(earlier));
        // A token header from the earlier session is preset on the client. The case checks that
        // the sign-in neither sends it nor leaves it set.
        api->httpClient().setDefaultHeader(QStringLiteral("TOKEN"), QStringLiteral("earlier-token"));
        recorder->posted.clear();
        server->clearRequests();
        // Script paths are given without a leading slash, while recorded requests report the path
        // with one.
        server->script(QStringLiteral("m/qz/auth.json"), scripted(200, c.body, 1));

        signIn();
        ASSERT_TRUE(settle(qv::notification::LoginViewController));
        EXPECT_EQ(keychain().values(), c.keychain);
        EXPECT_EQ(platform::CrashReporter::shared().userIdentifier(), "a@b.test");
        EXPECT_FALSE(server->requests().value(0).headers.contains("token"))
            << "an earlier member's token goes neither with the sign-in";
        EXPECT_TRUE(api->httpClient().defaultHeader(QStringLiteral("TOKEN")).isEmpty()) << "nor with what follows it";
        EXPECT_TRUE(alerts().isEmpty());
    }
}

// Every answer that is not 200 with a JSON object: the loader goes, an alert tells, no notice,
// and the keychain stays as it was.
TEST_F(QVAPIMapperTest, FailedSignInHidesTheLoaderAndShowsTheServersMessage)
{
    struct Case {
        const char *name;
        std::optional<Script> script; // nothing: the sample server answers
        const char *password;
        AlertRecord alert;
    };
    // A null password selects the unknown-member address in the call below; any other password
    // goes with the instructor's address. An answer that ends early or has no body shows the
    // Connection Error text. One that arrives whole but is not a 200 JSON object shows "error"
    // with the server's user_msg, or an empty message when there is none.
    const Case cases[] = {
        {"wrong password", std::nullopt, "wrong", {"error", "The password is incorrect.", {"OK"}}},
        {"unknown member", std::nullopt, nullptr, {"error", "No member has this e-mail address.", {"OK"}}},
        {"error body that is no JSON", scripted(500, "<html>Bad gateway</html>"), "x", {"error", "", {"OK"}}},
        {"connection dropped before the body", dropped(), "x",
         {"Connection Error", "The Internet connection appears to be offline.", {"OK"}}},
        {"error body cut off", cutOff(14, 401, R"({"user_msg": "The password is incorrect."})"), "x",
         {"Connection Error", "The Internet connection appears to be offline.", {"OK"}}},
        {"another 2xx status", scripted(202, R"({"result": 1, "user": {"token": "t"}})"), "x",
         {"error", "", {"OK"}}},
        {"200 with a body that is no JSON", scripted(200, "OK"), "x", {"error", "", {"OK"}}},
        {"200 with a JSON array", scripted(200, R"([{"user_msg": "no"}])"), "x", {"error", "", {"OK"}}},
        {"200 with no body", scripted(200, ""), "x",
         {"Connection Error", "The Internet connection appears to be offline.", {"OK"}}},
    };
    // Minimal leftover session, compared after each case to show that a failed sign-in leaves the
    // keychain as it was.
    const QHash<QString, QString> earlier{{"token", "kept"}, {"LOGIN-STATUS", "TRUE"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Keychain::install(std::make_unique<platform::MemoryKeychain>(earlier));
        AlertView::resetRecord();
        server->clearScripts();
        if (c.script)
            server->script(QStringLiteral("m/qz/auth.json"), *c.script);
        // The loader is shown before each request so that its hiding can be checked.
        showLoader();

        signIn(c.password ? QStringLiteral("instructor@quorvane.test") : QStringLiteral("nobody@quorvane.test"),
               QLatin1String(c.password ? c.password : "x"));
        // A failed sign-in posts no notice, so the wait is on the alert instead of settle.
        ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
        EXPECT_EQ(alerts()[0].title, c.alert.title);
        EXPECT_EQ(alerts()[0].message, c.alert.message);
        EXPECT_EQ(alerts()[0].buttons, c.alert.buttons);
        EXPECT_TRUE(loaderHidden());
        EXPECT_TRUE(recorder->posted.isEmpty());
        EXPECT_EQ(keychain().values(), earlier);
    }
}

// No answer at all (the connection is refused): what each operation shows and posts.
TEST_F(QVAPIMapperTest, NoAnswerAtAll)
{
    // Listening on a free local port and then closing it leaves a port with nothing behind it, so
    // every request from offline is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QVAPIMapper offline(QStringLiteral("http://127.0.0.1:%1").arg(port));

    struct Case {
        const char *name;
        std::function<void()> send;
        std::optional<AlertRecord> alert;
        QString notice;
        QVariantMap userInfo;
        bool hidesLoader = true;
    };
    // With no answer, only password sign-in, password reset and sign-up show the Connection Error
    // alert. Token sign-in, releases and contents report through their notices, with FAILURE for
    // the last two. Download status shows and posts nothing. Releases and contents leave the
    // loader up.
    const Case cases[] = {
        {"sign-in", [&] { offline.loginAuth("a@b.test", kPassword, "n", "m", "u"); },
         AlertRecord{"Connection Error", "The Internet connection appears to be offline.", {"OK"}}, {}, {}},
        {"token sign-in", [&] { offline.loginAuth(QStringLiteral("token")); }, std::nullopt,
         qv::notification::AutoLoginStatus, {}},
        {"password reset", [&] { offline.reset_password(QStringLiteral("a@b.test")); },
         AlertRecord{"Connection Error", "The Internet connection appears to be offline.", {"OK"}}, {}, {}},
        {"sign-up", [&] { offline.registration({{"email", "a@b.test"}}); },
         AlertRecord{"Connection Error", "The Internet connection appears to be offline.", {"OK"}}, {}, {}},
        {"releases", [&] { offline.getReleasesData(QStringLiteral("token")); }, std::nullopt,
         qv::notification::ReleaseDataReceived, {{"STATUS", "FAILURE"}}, false},
        {"contents", [&] { offline.getGripsandMovemenstData(QStringLiteral("token"), QStringLiteral("movement")); },
         std::nullopt, qv::notification::GripsDataReceived, {{"STATUS", "FAILURE"}}, false},
        {"download status", [&] { offline.updateDeleteDownloadStatus(7, QStringLiteral("false")); }, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertView::resetRecord();
        recorder->posted.clear();
        showLoader();
        c.send();
        // Without a notice to wait on, the case waits for whichever comes first: the loader going
        // or an alert appearing.
        if (c.notice.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return loaderHidden() || !alerts().isEmpty(); }));
        } else {
            ASSERT_TRUE(settle(c.notice));
        }
        ASSERT_TRUE(runPostedEvents()); // the answer's handling ran at once: nothing more follows
        ASSERT_EQ(alerts().size(), c.alert ? 1 : 0);
        if (c.alert) {
            EXPECT_EQ(alerts()[0].title, c.alert->title);
            EXPECT_EQ(alerts()[0].message, c.alert->message);
        }
        ASSERT_EQ(recorder->posted.size(), c.notice.isEmpty() ? 0 : 1);
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(recorder->posted[0].userInfo, c.userInfo);
        }
        // hidesLoader false means the loader shown at the top of the case is still showing after
        // the answer.
        EXPECT_EQ(loaderHidden(), c.hidesLoader);
    }
}

// ---- token sign-in

TEST_F(QVAPIMapperTest, TokenSignInSendsTheDeviceAndKeepsTheKeychain)
{
    const sample::Account member = server->instructor();
    // The keychain holds only email and token. Comparing it afterwards shows that the token
    // sign-in writes nothing to it.
    const QHash<QString, QString> session{{"email", member.email}, {"token", member.token}};
    platform::Keychain::install(std::make_unique<platform::MemoryKeychain>(session));

    api->loginAuth(member.token);
    ASSERT_TRUE(settle(qv::notification::AutoLoginStatus));
    const sample::ReceivedRequest request = server->requests().value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/m/qz/auth.json");
    EXPECT_EQ(request.headers.value("customer"), "QZ");
    // Unlike the password sign-in, the udid is not an argument here; it is expected to match
    // UtilityClass::getSecurityDetails().
    EXPECT_EQ(request.fields, (QMap<QString, QString>{{"token", member.token},
                                                       {"device_name", "Studio phone"},
                                                       {"device_type", "Linux desktop"},
                                                       {"udid", UtilityClass::getSecurityDetails().value(0)}}));
    EXPECT_EQ(keychain().values(), session);
    EXPECT_EQ(platform::CrashReporter::shared().userIdentifier(), member.email);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(recorder->posted.size(), 1);
}

// Every case still posts AutoLoginStatus exactly once and hides the loader. Alerts come only for a
// token the server rejects or a 200 that is not JSON, whereas a dropped connection, which alerts
// for a password sign-in, stays silent here.
TEST_F(QVAPIMapperTest, FailedTokenSignInStillLetsStartUpGoOn)
{
    struct Case {
        const char *name;
        std::optional<Script> script;
        std::optional<AlertRecord> alert;
    };
    const Case cases[] = {
        {"unknown token", std::nullopt, AlertRecord{"error", "Your session has ended. Please sign in again.", {"OK"}}},
        {"connection dropped", dropped(), std::nullopt},
        {"another 2xx status", scripted(204, ""), std::nullopt},
        {"200 with a body that is no JSON", scripted(200, "welcome"), AlertRecord{"error", "", {"OK"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertView::resetRecord();
        recorder->posted.clear();
        server->clearScripts();
        if (c.script)
            server->script(QStringLiteral("m/qz/auth.json"), *c.script);
        showLoader();

        api->loginAuth(QStringLiteral("stale-token"));
        ASSERT_TRUE(settle(qv::notification::AutoLoginStatus));
        EXPECT_EQ(recorder->posted.size(), 1);
        EXPECT_TRUE(loaderHidden());
        ASSERT_EQ(alerts().size(), c.alert ? 1 : 0);
        if (c.alert) {
            EXPECT_EQ(alerts()[0].title, c.alert->title);
            EXPECT_EQ(alerts()[0].message, c.alert->message);
        }
    }
}

// ---- sign-out

// A sign-in's token write that the keychain has not answered yet when the member signs out: in
// whichever order the two answers come, only the removal's own success ends the signed-out
// record, so that a removal that fails, or never lands, leaves no token for the next start to
// sign in with. A sign-in after the sign-out ends it too.
TEST_F(QVAPIMapperTest, ATokenWriteAnsweredAfterASignOutLeavesTheMemberSignedOut)
{
    enum Order { RemovalFirst, RemovalLast, RemovalNever };
    struct Case {
        const char *name;
        bool removalStored;
        Order order;
    };
    const Case cases[] = {
        {"the removal fails and is answered first", false, RemovalFirst},
        {"the removal fails and is answered last", false, RemovalLast},
        {"the program ends before the removal lands", false, RemovalNever},
        {"the removal is stored and answered first", true, RemovalFirst},
        {"the removal is stored and answered last", true, RemovalLast},
    };
    // Reads the SignedOut preference from whichever UserDefaults is installed at the time of the
    // call.
    auto signedOut = [] { return platform::UserDefaults::shared().boolForKey(qv::preferenceKey::SignedOut); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh defaults and keychain for each pass, so the flag and token of one case do not
        // carry into the next.
        platform::UserDefaults::install(std::make_unique<platform::MemoryUserDefaults>());
        platform::Keychain::install(std::make_unique<platform::MemoryKeychain>());
        recorder->posted.clear();
        // Holds keychain answers, so the sign-in's token write stays pending until the test
        // releases it.
        keychain().setAnswersHeld(true);
        signIn();
        ASSERT_TRUE(settle(qv::notification::LoginViewController));
        ASSERT_EQ(keychain().heldAnswerCount(), 1) << "the token's write";

        // Set before endSession, so the removal write is the one that fails when removalStored is
        // false.
        keychain().setFailing(!c.removalStored);
        QObject context;
        bool ended = false;
        // endSession is static and needs no mapper; the callback marks when the session end is
        // answered.
        QVAPIMapper::endSession(&context, [&] { ended = true; });
        // Two writes are now pending: index 0 is the token write and index 1 the removal.
        ASSERT_EQ(keychain().heldAnswerCount(), 2);
        // The flag is set at once, before either keychain answer arrives.
        EXPECT_TRUE(signedOut());
        switch (c.order) {
        case RemovalFirst:
            // The removal at index 1 is answered before the token write at index 0.
            keychain().letHeldAnswerGo(1);
            keychain().letHeldAnswerGo(0);
            break;
        case RemovalLast:
            // Releasing index 0 answers the token write; the removal then moves to index 0 and is
            // answered by the second call.
            keychain().letHeldAnswerGo(0);
            keychain().letHeldAnswerGo(0);
            break;
        case RemovalNever:
            // Only the token write is answered; the removal stays held.
            keychain().letHeldAnswerGo(0);
            break;
        }
        ASSERT_TRUE(runPostedEvents());
        // The callback runs once the removal is answered, whether it was stored or failed.
        EXPECT_EQ(ended, c.order != RemovalNever);
        // Only a stored removal clears the flag. A failed one leaves the member marked as signed
        // out even after the token write is answered.
        EXPECT_EQ(signedOut(), !c.removalStored);

        // The next start finds the token only where the removal did not land, and does not use it.
        keychain().setFailing(false);
        keychain().setAnswersHeld(false);
        keychain().reopen();
        EXPECT_EQ(keychain().stringForKey(QStringLiteral("token")).has_value(), !c.removalStored);
        // Expected to be empty in every case: with the flag still set, a leftover token is not
        // used, and after a stored removal there is none.
        EXPECT_EQ(api->storedSessionToken(), std::nullopt);
    }

    // The member signs in again after a removal that failed: the new session's token replaces the
    // one left behind, and its write ends the record.
    const sample::Account member = server->instructor();
    platform::UserDefaults::install(std::make_unique<platform::MemoryUserDefaults>());
    // Starts from a leftover token and a failing keychain. Answers are not held here, so the
    // removal fails at once.
    platform::Keychain::install(std::make_unique<platform::MemoryKeychain>(QHash<QString, QString>{{"token", "old"}}));
    keychain().setFailing(true);
    QObject context;
    bool ended = false;
    QVAPIMapper::endSession(&context, [&] { ended = true; });
    // ended becomes true even though the removal failed.
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_TRUE(signedOut());
    keychain().setFailing(false);
    recorder->posted.clear();
    // With the keychain working again, the new session's write clears the flag.
    signIn();
    ASSERT_TRUE(settle(qv::notification::LoginViewController));
    ASSERT_TRUE(runPostedEvents());
    EXPECT_FALSE(signedOut());
    keychain().reopen();
    // After reopening, the stored token is the new member's, not the leftover one.
    EXPECT_EQ(api->storedSessionToken(), member.token);
}

// ---- password reset and sign-up

TEST_F(QVAPIMapperTest, PasswordResetPostsTheAnswerOrSaysSorry)
{
    api->reset_password(QStringLiteral("instructor@quorvane.test"));
    ASSERT_TRUE(settle(qv::notification::ResetSuccessViewController));
    const sample::ReceivedRequest request = server->requests().value(0);
    EXPECT_EQ(request.path, "/m/qz/user/password_reset.json");
    EXPECT_EQ(request.headers.value("customer"), "QZ");
    // The reset form carries only the email field.
    EXPECT_EQ(request.fields, (QMap<QString, QString>{{"email", "instructor@quorvane.test"}}));
    // The notice's user info carries the answer's fields, here result "success".
    const QVariantMap answer = recorder->named(qv::notification::ResetSuccessViewController)[0].userInfo;
    EXPECT_EQ(answer.value("result"), "success");

    // Every answer but the expected one ends in one alert, never in silence.
    const AlertRecord unreadable{"Sorry", QVAPIMapper::unreadableAnswerMessage(), {"OK"}};
    const AlertRecord offline{"Connection Error", "The Internet connection appears to be offline.", {"OK"}};
    struct Case {
        const char *name;
        std::optional<Script> script;
        AlertRecord alert;
    };
    // For password reset, only 201 with a JSON object counts as success, so a 200 is unreadable. A
    // dropped connection is the only case not titled "Sorry". The comma-and-colon message must
    // come through whole.
    const Case cases[] = {
        {"unknown member", std::nullopt, AlertRecord{"Sorry", "No member has this e-mail address.", {"OK"}}},
        {"message with a comma and a colon", scripted(422, R"({"user_msg":"Sorry, one thing: the address"})"),
         AlertRecord{"Sorry", "Sorry, one thing: the address", {"OK"}}},
        {"error body that is no JSON", scripted(500, "oops"), unreadable},
        {"error without a body", scripted(500, ""), unreadable},
        {"connection dropped", dropped(), offline},
        {"200 instead of 201", scripted(200, R"({"result": "success"})"), unreadable},
        {"201 without a body", scripted(201, ""), unreadable},
        {"201 with a body that is no JSON", scripted(201, "sent"), unreadable},
        {"201 with a JSON array", scripted(201, R"([{"result": "success"}])"), unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertView::resetRecord();
        recorder->posted.clear();
        server->clearScripts();
        server->clearRequests();
        if (c.script)
            server->script(QStringLiteral("m/qz/user/password_reset.json"), *c.script);
        showLoader();

        // The unknown address draws the server's own rejection unless a case scripts another
        // answer.
        api->reset_password(QStringLiteral("nobody@quorvane.test"));
        // Waits for both effects, since each failure is expected to hide the loader and show one
        // alert.
        ASSERT_TRUE(waitFor([&] { return loaderHidden() && !alerts().isEmpty(); }));
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts()[0].title, c.alert.title);
        EXPECT_EQ(alerts()[0].message, c.alert.message);
        EXPECT_EQ(alerts()[0].buttons, c.alert.buttons);
        EXPECT_TRUE(recorder->posted.isEmpty());
    }
}

TEST_F(QVAPIMapperTest, SignUpPostsTheFormAndShowsTheWholeServerMessage)
{
    const QVariantMap form{{"user_name", "Pat Doe"}, {"email", "pat@quorvane.test"}, {"country", "NZ"}, {"phone", "+64 1"}};
    api->registration(form);
    ASSERT_TRUE(settle(qv::notification::RegistrationViewController));
    const sample::ReceivedRequest request = server->requests().value(0);
    EXPECT_EQ(request.path, "/m/qz/registration.json");
    EXPECT_EQ(request.headers.value("customer"), "QZ");
    // The form map is sent as its fields, unchanged and with nothing added.
    EXPECT_EQ(request.fields, (QMap<QString, QString>{{"user_name", "Pat Doe"}, {"email", "pat@quorvane.test"},
                                                       {"country", "NZ"}, {"phone", "+64 1"}}));
    EXPECT_EQ(recorder->named(qv::notification::RegistrationViewController)[0].userInfo.value("result"), "success");

    const QString unreadable = QVAPIMapper::unreadableAnswerMessage();
    const QString offline = QStringLiteral("The Internet connection appears to be offline.");
    struct Case {
        const char *name;
        Script script;
        QString title;
        QString message;
    };
    // Sign-up is the reverse of password reset: 200 is success and 201 is unreadable. A server
    // message shows with an empty title. The pretty-printed body shows that the message is read
    // from parsed JSON. The "user_msg:crash" body shows that text which merely looks like the key
    // is not picked out.
    const Case cases[] = {
        {"compact body", scripted(422, R"({"error":{"code":422},"user_msg":"Please fill in all fields."})"), "",
         "Please fill in all fields."},
        {"message with a comma and a colon",
         scripted(422, R"({"user_msg":"Sorry, one thing: the phone"})"), "", "Sorry, one thing: the phone"},
        {"pretty-printed body", scripted(422, "{\n  \"error\": {},\n  \"user_msg\": \"Try again\"\n}"), "",
         "Try again"},
        {"body that is no JSON", scripted(500, "user_msg:crash"), "Sorry", unreadable},
        {"connection dropped", dropped(), "Connection Error", offline},
        {"201 instead of 200", scripted(201, R"({"result":"success"})"), "Sorry", unreadable},
        {"200 with a body that is no JSON", scripted(200, "thanks"), "Sorry", unreadable},
        {"200 with a JSON array", scripted(200, R"([{"result":"success"}])"), "Sorry", unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertView::resetRecord();
        recorder->posted.clear();
        server->clearScripts();
        server->script(QStringLiteral("m/qz/registration.json"), c.script);
        showLoader();

        api->registration(form);
        ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts()[0].title, c.title);
        EXPECT_EQ(alerts()[0].message, c.message);
        EXPECT_EQ(alerts()[0].buttons, QStringList{"OK"});
        EXPECT_TRUE(loaderHidden());
        EXPECT_TRUE(recorder->posted.isEmpty());
    }
}

// ---- releases and contents

TEST_F(QVAPIMapperTest, ReleasesLandInTheStoreBeforeSuccessIsPosted)
{
    const QString token = server->instructor().token;
    int classesAtNotice = -1;
    // Registered on the recorder before the request, so it runs at notice time and counts the
    // Classes rows already in the store.
    platform::NotificationCenter::defaultCenter().addObserver(
        recorder.get(), qv::notification::ReleaseDataReceived,
        [&](const platform::Notification &) { classesAtNotice = int(CoreDataManager::instance().findAll<Classes>().size()); });

    api->getReleasesData(token);
    ASSERT_TRUE(settle(qv::notification::ReleaseDataReceived));
    const sample::ReceivedRequest request = server->requests().value(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/m/qz/releases");
    // An empty query: the releases GET carries the token only as a header.
    EXPECT_EQ(request.query, "");
    EXPECT_EQ(request.headers.value("token"), token);
    EXPECT_EQ(recorder->posted[0].userInfo, (QVariantMap{{"STATUS", "SUCCESS"}}));

    // The expected count is the sum of classes over all catalogue programmes. Equality at notice
    // time shows that the store is written before success is posted.
    int classes = 0;
    for (const sample::Programme &programme : server->catalogue().programmes)
        classes += int(programme.classes.size());
    EXPECT_EQ(classesAtNotice, classes);
    QStringList programmes;
    for (const Programs &p : CoreDataManager::instance().findAll<Programs>())
        programmes << p.program_id;
    programmes.sort();
    EXPECT_EQ(programmes, (QStringList{"4", "5", "6"}));
    EXPECT_GT(rows("Steps"), 0);
}

// A second sync whose answers are the same bytes is not mapped again, yet posts what the first posted.
TEST_F(QVAPIMapperTest, SameAnswersAgainPostTheSameNoticesWithoutWriting)
{
    const QString token = server->instructor().token;
    // Sends both syncs and waits for the round-th notice of each, since settle counts across the
    // whole recorder.
    auto sync = [&](int round) {
        api->getReleasesData(token);
        api->getGripsandMovemenstData(token, QStringLiteral("grip"));
        return settle(qv::notification::ReleaseDataReceived, round) && settle(qv::notification::GripsDataReceived, round);
    };
    ASSERT_TRUE(sync(1));
    {
        // Rewrites names directly in the database. If the second sync mapped its answers again,
        // these names would be overwritten.
        SQLite::Database db(CoreDataManager::sharedInstance()->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE Classes SET name = 'changed behind the mapper'");
        db.exec("UPDATE Grips SET name = 'changed behind the mapper'");
    }
    ASSERT_TRUE(sync(2));

    for (const QLatin1String notice : {qv::notification::ReleaseDataReceived, qv::notification::GripsDataReceived}) {
        const auto posted = recorder->named(notice);
        // Each notice is posted twice, and the second carries the same user info as the first.
        ASSERT_EQ(posted.size(), 2) << qPrintable(notice);
        EXPECT_EQ(posted[1].userInfo, posted[0].userInfo) << qPrintable(notice);
        EXPECT_EQ(posted[1].userInfo.value("STATUS"), "SUCCESS") << qPrintable(notice);
    }
    for (const Classes &c : CoreDataManager::instance().findAll<Classes>())
        EXPECT_EQ(c.name, QStringLiteral("changed behind the mapper")) << "nothing was written again";
    for (const Grips &g : CoreDataManager::instance().findAll<Grips>())
        EXPECT_EQ(g.name, QStringLiteral("changed behind the mapper"));
}

TEST_F(QVAPIMapperTest, ReleasesFailureIsReportedAndShowsNothing)
{
    struct Case {
        const char *name;
        std::optional<Script> script;
        const char *token;
    };
    // A null token sends the instructor's valid token, so the failure comes from the scripted
    // answer. "unknown token" relies on the server's own rejection. The cases cover a non-JSON
    // body, JSON without releases, truncated JSON, a cut-off stream and a server error.
    const Case cases[] = {
        {"unknown token", std::nullopt, "nobody's token"},
        {"no JSON", scripted(200, "<html/>"), nullptr},
        {"no releases in the answer", scripted(200, R"({"programs": []})"), nullptr},
        {"truncated answer", scripted(200, R"({"releases": [{"id": 4, "list": [)"), nullptr},
        {"connection dropped", dropped(), nullptr},
        {"answer cut off", cutOff(40), nullptr},
        {"server error", scripted(503, R"({"user_msg": "Down"})"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->posted.clear();
        server->clearScripts();
        if (c.script)
            server->script(QStringLiteral("m/qz/releases"), *c.script);

        api->getReleasesData(c.token ? QLatin1String(c.token) : server->instructor().token);
        ASSERT_TRUE(settle(qv::notification::ReleaseDataReceived));
        EXPECT_EQ(recorder->posted[0].userInfo, (QVariantMap{{"STATUS", "FAILURE"}}));
        EXPECT_TRUE(alerts().isEmpty());
        // No Programs rows after any failure: nothing from a failed answer reaches the store.
        EXPECT_EQ(rows("Programs"), 0);
    }
}

TEST_F(QVAPIMapperTest, FailedSaveIsReportedAsFailure)
{
    {
        SQLite::Database db(CoreDataManager::sharedInstance()->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        // The trigger aborts every insert into Programs with an error, so saving the releases
        // answer fails.
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Programs BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    }
    api->getReleasesData(server->instructor().token);
    ASSERT_TRUE(settle(qv::notification::ReleaseDataReceived));
    EXPECT_EQ(recorder->posted[0].userInfo, (QVariantMap{{"STATUS", "FAILURE"}}));
    // The trigger guards only Programs, yet Classes is expected to be empty too: the answer is
    // saved whole or not at all.
    EXPECT_EQ(rows("Classes"), 0) << "nothing of the answer is half-written";
}

TEST_F(QVAPIMapperTest, GripsAndMovementsEachMapAsTheirOwnType)
{
    const QString token = server->instructor().token;
    api->getGripsandMovemenstData(token, QStringLiteral("grip"));
    api->getGripsandMovemenstData(token, QStringLiteral("movement"));
    // Both requests are in flight at once, so the wait is for two GripsDataReceived notices.
    ASSERT_TRUE(settle(qv::notification::GripsDataReceived, 2));

    QList<sample::ReceivedRequest> requests = server->requests();
    ASSERT_EQ(requests.size(), 2);
    // The two requests may reach the server in either order, so they are sorted by query before
    // checking.
    std::sort(requests.begin(), requests.end(), [](const auto &a, const auto &b) { return a.query < b.query; });
    EXPECT_EQ(requests[0].path, "/m/qz/contents");
    EXPECT_EQ(requests[0].query, "type=grip");
    EXPECT_EQ(requests[1].query, "type=movement");
    EXPECT_EQ(requests[0].headers.value("token"), token);

    QSet<QString> objects;
    for (const Posted &p : recorder->posted) {
        EXPECT_EQ(p.userInfo.value("STATUS"), "SUCCESS");
        // The OBJECT key of a success notice carries the requested type, and tells the two answers
        // apart.
        objects << p.userInfo.value("OBJECT").toString();
    }
    EXPECT_EQ(objects, (QSet<QString>{"grip", "movement"}));
    EXPECT_EQ(CoreDataManager::instance().findAll<Grips>().size(), server->catalogue().grips.size());
    EXPECT_EQ(CoreDataManager::instance().findAll<Movements>().size(), server->catalogue().movements.size());
    EXPECT_GT(rows("GripPhotos"), 0);
    EXPECT_GT(rows("MovementPhotos"), 0);
}

TEST_F(QVAPIMapperTest, ContentsFailureCarriesNoType)
{
    server->script(QStringLiteral("m/qz/contents"), scripted(401, R"({"user_msg": "Sign in"})"));
    api->getGripsandMovemenstData(server->instructor().token, QStringLiteral("grip"));
    ASSERT_TRUE(settle(qv::notification::GripsDataReceived));
    // On failure the user info is only STATUS, with no OBJECT type.
    EXPECT_EQ(recorder->posted[0].userInfo, (QVariantMap{{"STATUS", "FAILURE"}}));
    EXPECT_TRUE(alerts().isEmpty());
}

// ---- download status

TEST_F(QVAPIMapperTest, DownloadStatusIsAPutWithTheKeychainToken)
{
    const QString token = server->instructor().token;
    // The token comes from the keychain: updateDeleteDownloadStatus takes no token argument.
    platform::Keychain::install(std::make_unique<platform::MemoryKeychain>(QHash<QString, QString>{{"token", token}}));
    const int classId = server->catalogue().programmes.value(0).classes.value(0).id;

    struct Case {
        const char *name;
        qint64 classId;
        std::optional<Script> script;
    };
    // 4294967297 is 2^32 + 1, so a path carrying all of its digits shows that the id is not cut to
    // 32 bits. An unknown class and a dropped connection must end as quietly as the accepted case.
    const Case cases[] = {
        {"accepted", classId, std::nullopt},
        {"unknown class", 12, std::nullopt},
        {"class id beyond 32 bits", 4294967297, std::nullopt},
        {"no answer", classId, dropped()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        server->clearScripts();
        if (c.script)
            server->script(QStringLiteral("m/qz/releases/%1/status").arg(c.classId), *c.script);
        showLoader();

        api->updateDeleteDownloadStatus(c.classId, QStringLiteral("false"));
        // Download status posts no notice, so the hidden loader is the sign that the answer was
        // handled.
        ASSERT_TRUE(waitFor([&] { return loaderHidden(); }));
        const sample::ReceivedRequest request = server->requests().value(0);
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.path, QStringLiteral("/m/qz/releases/%1/status").arg(c.classId));
        // The status goes as a query parameter on a PUT with an empty body.
        EXPECT_EQ(request.query, "downloaded=false");
        EXPECT_EQ(request.headers.value("token"), token);
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_TRUE(alerts().isEmpty());
        EXPECT_TRUE(recorder->posted.isEmpty());
    }
}

// ---- headers and the base URL

TEST_F(QVAPIMapperTest, HeadersStayForLaterRequestsUntilTheSessionIsCleared)
{
    const QString token = server->instructor().token;
    // Each step has had its answer, so the server has had its request.
    auto lastRequest = [&] {
        EXPECT_TRUE(waitFor([&] { return !server->requests().isEmpty(); }));
        const sample::ReceivedRequest request = server->requests().constLast();
        server->clearRequests();
        return request;
    };

    api->getReleasesData(token);
    ASSERT_TRUE(settle(qv::notification::ReleaseDataReceived));
    // The customer header is set only once a POST has been sent; a first GET goes without it.
    EXPECT_FALSE(lastRequest().headers.contains("customer")) << "no POST has set it yet";

    api->reset_password(QStringLiteral("instructor@quorvane.test"));
    ASSERT_TRUE(settle(qv::notification::ResetSuccessViewController));
    const sample::ReceivedRequest reset = lastRequest();
    // The token header set by the releases GET stays on the client for the later POST.
    EXPECT_EQ(reset.headers.value("token"), token) << "the releases request's token stays";

    api->getGripsandMovemenstData(token, QStringLiteral("grip"));
    ASSERT_TRUE(settle(qv::notification::GripsDataReceived));
    EXPECT_EQ(lastRequest().headers.value("customer"), "QZ") << "a POST's header stays for every GET";

    // Clearing the session headers drops the token but keeps the customer header.
    api->clearSessionHeaders();
    api->reset_password(QStringLiteral("someone@else.test"));
    // The unknown address draws an alert and no notice, so the wait is on the alert.
    ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
    const sample::ReceivedRequest afterSignOut = lastRequest();
    EXPECT_FALSE(afterSignOut.headers.contains("token")) << "a signed-out member's token goes with no one's request";
    EXPECT_EQ(afterSignOut.headers.value("customer"), "QZ");
}

TEST_F(QVAPIMapperTest, RequestsGoUnderTheConfiguredEndpointAndItsPrefix)
{
    SampleServer::Options options;
    // The server expects every path under "api", so requests that reach it prove the prefix is
    // used.
    options.pathPrefix = QStringLiteral("api");
    SampleServer prefixed(options);
    ASSERT_TRUE(prefixed.start());
    // Points the shared config's mobile_api endpoint at this server, without secure transport.
    ASSERT_TRUE(SVConfigService::shared().loadConfigData(
        QJsonDocument(QJsonObject{{"endpoints", QJsonObject{{"mobile_api", prefixed.apiHost()}, {"secure", false}}}})
            .toJson()));
    EXPECT_EQ(QVAPIMapper::apiEndpoint(), prefixed.baseUrl());

    // A default-constructed mapper takes its base URL from the config.
    QVAPIMapper configured;
    EXPECT_EQ(configured.baseUrl().toString(), prefixed.baseUrl());
    configured.getReleasesData(prefixed.instructor().token);
    configured.updateDeleteDownloadStatus(12, QStringLiteral("false"));
    ASSERT_TRUE(waitFor([&] { return prefixed.requests().size() >= 2; }));
    QStringList targets;
    for (const sample::ReceivedRequest &request : prefixed.requests())
        targets << request.method + ' ' + request.path + (request.query.isEmpty() ? QString() : '?' + request.query);
    // The two requests may arrive in either order, so the targets are sorted before comparing.
    targets.sort();
    EXPECT_EQ(targets, (QStringList{"GET /api/m/qz/releases", "PUT /api/m/qz/releases/12/status?downloaded=false"}));
    // Waits for the releases answer to be handled before the config is put back.
    ASSERT_TRUE(settle(qv::notification::ReleaseDataReceived));
    // Restores the build's configuration, so the shared SVConfigService does not keep this
    // server's host.
    SVConfigService::shared().loadConfigForBuild(QStringLiteral("release"));
}

// ---- alerts and the log

TEST_F(QVAPIMapperTest, AlertHasOneOkButtonThatClosesIt)
{
    // Static, so an alert can be shown without a mapper; it is expected to be visible at once.
    QVAPIMapper::showAlertView(QStringLiteral("Title"), QStringLiteral("Message"));
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    AlertView *alert = AlertView::visibleAlerts()[0];
    EXPECT_EQ(alert->title(), "Title");
    EXPECT_EQ(alert->message(), "Message");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"OK"});
    // Clicking the only button is expected to close the alert.
    alert->clickButton(0);
    EXPECT_TRUE(waitFor([] { return AlertView::visibleAlerts().isEmpty(); }));
}

TEST_F(QVAPIMapperTest, NeitherPasswordNorTokenIsLogged)
{
    const QString token = server->instructor().token;
    // times 1 lets the scripted 500 answer only the first sign-in; the second sign-in gets the
    // server's own success.
    server->script(QStringLiteral("m/qz/auth.json"), scripted(500, "<html/>", 1));
    signIn(QStringLiteral("instructor@quorvane.test"), QStringLiteral("secret-pass-41"));
    ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
    signIn();
    ASSERT_TRUE(settle(qv::notification::LoginViewController));
    // The token sign-in and a releases request with an unknown token add two more chances for a
    // secret to be logged.
    api->loginAuth(token);
    api->getReleasesData(QStringLiteral("bogus-token-99"));
    // Both answers are awaited before the log is read, so their handling has run.
    ASSERT_TRUE(settle(qv::notification::AutoLoginStatus) && settle(qv::notification::ReleaseDataReceived));

    QFile log(platform::Log::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The log is searched for every password and token sent above: the failed and successful
    // passwords, the real token and the rejected one.
    EXPECT_FALSE(text.contains("secret-pass-41"));
    EXPECT_FALSE(text.contains(kPassword.toUtf8()));
    EXPECT_FALSE(text.contains(token.toUtf8()));
    EXPECT_FALSE(text.contains("bogus-token-99"));
}

} // namespace
