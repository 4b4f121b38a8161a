/*
 * Tests the per-thread manager from NetworkAccess against a local HTTP server. Redirects that
 * leave the origin or point at a file are refused under every redirect policy, while same-origin
 * ones are followed. Only http and https URLs with a host are fetched, and any other scheme
 * finishes later with ProtocolUnknownError. A 60000 ms transfer timeout and a version-based
 * User-Agent are applied unless the request sets its own, and each thread reuses one manager that
 * dies with it. SetUp's catch-all handler answers every test, and finished() waits for a reply and
 * schedules its deletion.
 */
#include "platform/foundation/Bundle.h"
#include "platform/net/DownloadBar.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/NetworkUrlDataReader.h"
#include "support/LocalHttpServer.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using platform::NetworkAccess;
using testsupport::LocalHttpServer;
using testsupport::waitFor;

namespace {

// Ignores progress and counts endings, success or failure alike, so a test can wait until a
// download bar has ended exactly once.
struct QuietDelegate : platform::DownloadBarDelegate {
    void downloadBarUpdated(platform::DownloadBar *, double) override {}
    void downloadBarFinished(platform::DownloadBar *, const QByteArray &, int, qint64) override { ++endings; }
    void downloadBarFailed(platform::DownloadBar *, const QString &) override { ++endings; }
    int endings = 0;
};

class NetworkAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pattern matches /a, /a/b, /a1, /a2 and so on, all answered "here". The same-origin
        // redirect lands on /a/b, and the worker thread reads /a1 and /a2.
        server.server().Get(R"(/a.*)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("here", "text/plain");
        });
    }

    // Sends through the main thread's manager and waits for the end; the reply is deleted later.
    QNetworkReply *finished(QNetworkReply *reply)
    {
        // EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. On a
        // time-out the reply is still returned and the caller's checks then fail.
        EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
        // deleteLater keeps the reply readable by the caller until the event loop next runs, which
        // happens inside a later waitFor.
        reply->deleteLater();
        return reply;
    }

    LocalHttpServer server;
};

TEST_F(NetworkAccessTest, RedirectsStayWithinTheOriginWhateverTheRequestAsks)
{
    // A second server on another port counts as another origin. Its request count at the end
    // proves that no refused redirect reached it, so the TOKEN header never left.
    LocalHttpServer elsewhere;
    elsewhere.server().Get("/collect", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("caught", "text/plain");
    });
    const std::string away = elsewhere.url("/collect").toString().toStdString();
    server.server().Get("/moved-away", [away](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(away);
    });
    server.server().Get("/moved-to-a-file", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("file:///etc/hostname");
    });
    server.server().Get("/moved-here", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("/a/b");
    });

    NetworkAccess *manager = NetworkAccess::forCurrentThread();
    // An unset attribute leaves the manager's own default. All three policies must give the same
    // outcome.
    const QVariant policies[] = {QVariant(), QVariant(int(QNetworkRequest::NoLessSafeRedirectPolicy)),
                                 QVariant(int(QNetworkRequest::UserVerifiedRedirectPolicy))};
    for (const QVariant &policy : policies) {
        // The unset policy shows as 0 in the trace.
        SCOPED_TRACE(policy.toInt());
        for (const char *path : {"/moved-away", "/moved-to-a-file"}) {
            QNetworkRequest request(server.url(path));
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
            // This header would be carried to the other origin if the cross-origin redirect were
            // followed.
            request.setRawHeader("TOKEN", "secret-token");
            QNetworkReply *reply = finished(manager->get(request));
            EXPECT_NE(reply->error(), QNetworkReply::NoError) << path;
            // A refused redirect yields neither the redirect page nor the target's content.
            EXPECT_TRUE(reply->readAll().isEmpty()) << path;
        }
        QNetworkRequest request(server.url("/moved-here"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
        // A relative redirect stays on the same origin, so it is followed and yields the catch-all
        // body.
        EXPECT_EQ(finished(manager->get(request))->readAll(), "here");
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST_F(NetworkAccessTest, OnlyHttpAndHttpsAreRequestedAndARefusalComesLater)
{
    QTemporaryDir folder;
    const QString written = folder.filePath("written");
    NetworkAccess *manager = NetworkAccess::forCurrentThread();
    // put marks the one case that tries to write, so the test can also check that no file appears.
    struct Case { const char *name; QUrl url; bool put; };
    const Case cases[] = {
        {"local file", QUrl("file:///etc/hostname"), false},
        {"writing a local file", QUrl::fromLocalFile(written), true},
        {"data", QUrl("data:text/plain,hi"), false},
        {"resource", QUrl("qrc:/config_release.json"), false},
        {"ftp", QUrl("ftp://127.0.0.1/a"), false},
        {"http without a host", QUrl("http:///a"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        QNetworkReply *reply = c.put ? manager->put(QNetworkRequest(c.url), QByteArray("overwritten"))
                                     : manager->get(QNetworkRequest(c.url));
        // The connection is made after get or put has returned. If the refusal were signalled
        // inside the call, done would never be set and the wait would time out.
        QObject::connect(reply, &QNetworkReply::finished, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(reply->error(), QNetworkReply::ProtocolUnknownError);
        EXPECT_TRUE(reply->readAll().isEmpty());
        // The reply has finished, so it is deleted right away instead of waiting for the event
        // loop.
        delete reply;
    }
    // The refused PUT to the temporary folder must not have created the file.
    EXPECT_FALSE(QFileInfo::exists(written));
}

TEST_F(NetworkAccessTest, RequestsGetTheDefaultTimeOutAndUserAgent)
{
    NetworkAccess *manager = NetworkAccess::forCurrentThread();
    QNetworkReply *plain = finished(manager->get(QNetworkRequest(server.url("/a"))));
    // The default is written into the request the reply carries, so it can be read back from it.
    EXPECT_EQ(plain->request().transferTimeout(), 60000);
    // Waits until the server has recorded the request before reading its headers.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.lastRequest().header("User-Agent"), "Quorvane/" + platform::Bundle::version().toStdString());

    QNetworkRequest own(server.url("/a"));
    // Values the caller sets win over both defaults.
    own.setTransferTimeout(1500);
    own.setRawHeader("User-Agent", "probe");
    EXPECT_EQ(finished(manager->get(own))->request().transferTimeout(), 1500);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.lastRequest().header("User-Agent"), "probe");
}

TEST_F(NetworkAccessTest, EachThreadReusesOneManagerThatEndsWithTheThread)
{
    NetworkAccess *main = NetworkAccess::forCurrentThread();
    EXPECT_EQ(NetworkAccess::forCurrentThread(), main);
    // Parented to the application object, so the main thread's manager lasts until the application
    // ends.
    EXPECT_EQ(main->parent(), QCoreApplication::instance());
    // The count is taken relative to this point because earlier tests used the same manager.
    const quint64 before = main->requestCount();

    int answered = 0;
    for (int i = 0; i < 2; ++i) {
        // A new client on each pass must still go through the shared manager rather than a private
        // one.
        platform::HttpClient client(server.url("/"));
        client.get(QUrl("a"), {}, [&](const platform::HttpResponse &response) { answered += response.isSuccess(); });
        ASSERT_TRUE(waitFor([&] { return answered == i + 1; }));
    }
    QuietDelegate delegate;
    auto bar = std::make_unique<platform::DownloadBar>(server.url("/a"), 15, &delegate);
    ASSERT_TRUE(waitFor([&] { return delegate.endings == 1; }));
    bar.reset();
    // Two client gets plus one download make 3 requests.
    EXPECT_EQ(main->requestCount(), before + 3);
    // No QNetworkAccessManager was created as a child of the main manager.
    EXPECT_TRUE(main->findChildren<QNetworkAccessManager *>().isEmpty());

    // Pictures are read on other threads: each has its own manager, reused, gone with it.
    QPointer<NetworkAccess> worker;
    // Plain values written by the thread are read only after wait(), which orders the accesses.
    quint64 workerRequests = 0;
    int read = 0;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        platform::NetworkUrlDataReader reader(5000);
        read += reader.read(server.url("/a1")).has_value();
        // Taken between the two reads, so the second read must reuse this manager.
        worker = NetworkAccess::forCurrentThread();
        read += reader.read(server.url("/a2")).has_value();
        EXPECT_EQ(NetworkAccess::forCurrentThread(), worker.data());
        workerRequests = worker->requestCount();
    }));
    thread->start();
    // waitFor spins the main event loop while the thread runs, and wait() then fully joins the
    // thread before its results are read.
    ASSERT_TRUE(waitFor([&] { return thread->isFinished(); }));
    thread->wait();
    EXPECT_EQ(read, 2);
    EXPECT_EQ(workerRequests, 2u);
    // The QPointer goes null once the worker's manager is destroyed, which shows it ended with its
    // thread.
    EXPECT_TRUE(worker.isNull());
    // The worker's reads did not go through the main manager.
    EXPECT_EQ(main->requestCount(), before + 3);
}

} // namespace
