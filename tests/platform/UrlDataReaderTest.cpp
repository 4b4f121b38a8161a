/*
 * Checks the network reader against local HTTP servers. A plain server has routes for a whole
 * body, an error status and a stalled answer. A second server uses a self-signed certificate, and
 * a hostile one from OversizedAnswers sends bodies over a bound. Reads run on the background pool
 * through readInBackground. Only a successful answer yields bytes; each failing case yields
 * std::nullopt.
 */
#include "OversizedAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/NetworkUrlDataReader.h"
#include "support/LocalHttpServer.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using platform::NetworkUrlDataReader;
using testsupport::LocalHttpServer;

namespace {

// Reads on the background pool, where the reader is meant to run.
std::optional<QByteArray> readInBackground(NetworkUrlDataReader &reader, const QUrl &url)
{
    std::promise<std::optional<QByteArray>> result;
    // The task captures the promise, reader and url by reference. This is sound only because get()
    // below blocks until the task has set the value.
    platform::Dispatch::background([&] { result.set_value(reader.read(url)); });
    return result.get_future().get();
}

} // namespace

TEST(UrlDataReader, ReadsTheWholeBodyOfASuccessfulAnswerOnly)
{
    LocalHttpServer server;
    const QByteArray photo(300000, 'p');
    server.server().Get("/photo.jpg", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(photo.constData(), size_t(photo.size()), "image/jpeg");
    });
    server.server().Get("/missing.jpg", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    server.server().Get("/stalled.jpg", [&](const httplib::Request &, httplib::Response &res) {
        // The stalled route waits 3000, far beyond the 500 given to the reader below.
        server.pause(3000);
        res.set_content("late", "image/jpeg");
    });
    auto tls = LocalHttpServer::withSelfSignedCertificate();
    tls->server().Get("/photo.jpg", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("untrusted", "image/jpeg");
    });

    NetworkUrlDataReader reader(500);
    EXPECT_EQ(readInBackground(reader, server.url("/photo.jpg")), photo);

    struct Case { const char *what; QUrl url; };
    const Case nothing[] = {
        {"error status", server.url("/missing.jpg")},
        {"no data within the time-out", server.url("/stalled.jpg")},
        {"untrusted certificate", tls->url("/photo.jpg")},
        {"refused connection", QUrl("http://127.0.0.1:1/photo.jpg")},
        {"not http", QUrl("file:///etc/hostname")},
    };
    for (const Case &c : nothing)
        EXPECT_EQ(readInBackground(reader, c.url), std::nullopt) << c.what;
    // No request reached the server with the self-signed certificate, so the connection ended
    // before any request was made.
    EXPECT_EQ(tls->requestCount(), 0u);
}

TEST(UrlDataReader, RefusesToBlockTheMainThread)
{
    LocalHttpServer server;
    server.server().Get("/photo.jpg", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("photo", "image/jpeg");
    });
    NetworkUrlDataReader reader(500);
    // Called on the test's main thread, read gives nothing and never contacts the server.
    EXPECT_EQ(reader.read(server.url("/photo.jpg")), std::nullopt);
    EXPECT_EQ(server.requestCount(), 0u);
}

// A picture longer than the bound is dropped as soon as that shows, so a hostile server cannot
// fill the memory of the background pool.
TEST(UrlDataReader, AnswersOverTheBoundAreAbortedAndGiveNothing)
{
    using nettest::OversizedAnswers;
    constexpr qint64 kDefault = NetworkUrlDataReader::kDefaultMaximumBytes;
    // 20 * 1024 * 1024 is 20971520 bytes.
    EXPECT_EQ(kDefault, 20 * 1024 * 1024);

    for (const OversizedAnswers::Case &c : OversizedAnswers::cases(kDefault)) {
        SCOPED_TRACE(c.name);
        LocalHttpServer hostile;
        OversizedAnswers answers(hostile);
        // Each case sets its own bound and allows a time-out of 5000, so only the size decides the
        // result.
        NetworkUrlDataReader reader(5000, c.bound);
        const auto body = readInBackground(reader, hostile.url(c.path));
        EXPECT_EQ(body.has_value(), c.fits);
        if (c.fits) {
            // A body that fits comes back exactly as long as the bound.
            EXPECT_EQ(body->size(), c.bound);
        }
        EXPECT_TRUE(answers.stoppedSoonAfter(c.path, c.bound));
    }
}
