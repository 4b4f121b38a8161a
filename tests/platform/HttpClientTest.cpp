/*
 * Drives the HTTP client against a local test server, checking what reaches the server and what
 * the callback receives. The fixture registers catch-all handlers under /m/qz/ and builds a client
 * whose base URL is the server root, so relative addresses resolve against it. Every request
 * finishes asynchronously with exactly one callback carrying an HttpResponse, which holds the
 * status, the body, a transport-error flag and an error string. The tests cover form and query
 * encoding, default headers that are captured when a request is built, redirects kept to the same
 * origin, refused schemes, TLS refusal, an answer-size bound, and clients destroyed while requests
 * are still pending.
 */
#include "OversizedAnswers.h"
#include "platform/net/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/Wait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <future>
#include <optional>

using platform::HttpClient;
using platform::HttpResponse;
using testsupport::LocalHttpServer;
using testsupport::waitFor;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The auth endpoint answers with a user id of 57, which the form test reads back through
        // jsonObject.
        server.server().Post("/m/qz/auth.json", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"user":{"id":57}})", "application/json");
        });
        // These regex routes answer any GET or PUT under /m/qz/ with an empty JSON object, so most
        // tests need no routes of their own.
        server.server().Get(R"(/m/qz/.*)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("{}", "application/json");
        });
        server.server().Put(R"(/m/qz/.*)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("{}", "application/json");
        });
        // The base is the server root, so an address such as "m/qz/auth.json" resolves to
        // /m/qz/auth.json on this server.
        client = std::make_unique<HttpClient>(server.url("/"));
    }

    // Sends through `send` and waits for the one callback.
    HttpResponse roundTrip(const std::function<void(HttpClient::Callback)> &send)
    {
        // Set only by the callback. If no answer comes, value_or returns a default response, so
        // the test fails on its expectations and not on an exception.
        std::optional<HttpResponse> result;
        send([&](const HttpResponse &response) { result = response; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(HttpResponse{});
    }

    LocalHttpServer server;
    std::unique_ptr<HttpClient> client;
};

TEST_F(HttpClientTest, FormPostArrivesExactlyAndResolvesAgainstTheBase)
{
    const HttpResponse response = roundTrip([&](auto cb) {
        // The values hold reserved characters and non-ASCII text. The body below shows the
        // encoding: "+" becomes %2B, a space becomes %20 and not "+", and "é" is sent as its UTF-8
        // bytes %C3%A9.
        client->postForm(QUrl("m/qz/auth.json"),
                         {{"email", "a+b@x.com"}, {"password", "p&=% q"}, {"device_name", "Jérôme’s 電話"}},
                         cb);
    });
    ASSERT_TRUE(server.waitForRequests(1));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/m/qz/auth.json");
    EXPECT_EQ(request.body, "email=a%2Bb%40x.com&password=p%26%3D%25%20q"
                            "&device_name=J%C3%A9r%C3%B4me%E2%80%99s%20%E9%9B%BB%E8%A9%B1");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");

    EXPECT_TRUE(response.isSuccess());
    EXPECT_EQ(response.status, 200);
    ASSERT_TRUE(response.jsonObject().has_value());
    EXPECT_EQ(response.jsonObject()->value("user").toObject().value("id").toInt(), 57);
}

TEST_F(HttpClientTest, GetAddsTheQueryToTheAddressOwnQuery)
{
    roundTrip([&](auto cb) {
        // The address already carries lang=en. The fields are appended after it in the order
        // given, with "a+b &c=é" encoded to a%2Bb%20%26c%3D%C3%A9.
        client->get(QUrl("m/qz/contents?lang=en"), {{"type", "grip"}, {"q", "a+b &c=é"}}, cb);
    });
    ASSERT_TRUE(server.waitForRequests(1));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/m/qz/contents?lang=en&type=grip&q=a%2Bb%20%26c%3D%C3%A9");
    EXPECT_TRUE(request.body.empty());
}

TEST_F(HttpClientTest, PutKeepsTheAddressQueryAndSendsFieldsAsAForm)
{
    // With no fields, the PUT keeps the address's own query and sends an empty body with
    // Content-Length 0. With fields, they go in the body as a form and not in the query.
    roundTrip([&](auto cb) { client->put(QUrl("m/qz/releases/12/status?downloaded=false"), {}, cb); });
    roundTrip([&](auto cb) { client->put(QUrl("m/qz/releases/12/status"), {{"a b", "1"}}, cb); });
    ASSERT_TRUE(server.waitForRequests(2));
    const auto requests = server.requests();
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].target, "/m/qz/releases/12/status?downloaded=false");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_EQ(requests[0].header("Content-Length"), "0");
    EXPECT_EQ(requests[1].body, "a%20b=1");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
}

TEST_F(HttpClientTest, StatusesAndErrorBodiesAreHandedOver)
{
    struct Case { int status; const char *body; bool success; };
    // Only the 2xx rows count as success. The 204 and 503 rows have empty bodies, which checks
    // hasBody for both outcomes.
    const Case cases[] = {
        {200, R"({"ok":1})", true},
        {201, R"({"result":"sent"})", true},
        {204, "", true},
        {400, R"({"user_msg":"Bad request"})", false},
        {401, R"({"user_msg":"Wrong e-mail or password"})", false},
        {404, "not here", false},
        {422, R"({"user_msg":"Taken"})", false},
        {500, R"({"user_msg":"Try later"})", false},
        {503, "", false},
    };
    // The handler runs on the server's thread while the loop below changes current, so both sides
    // lock the mutex.
    std::mutex mutex;
    Case current{};
    server.server().Get("/status", [&](const httplib::Request &, httplib::Response &res) {
        std::lock_guard lock(mutex);
        res.status = current.status;
        // An empty string means no content is set at all.
        if (*current.body)
            res.set_content(current.body, "application/json");
    });
    for (const Case &c : cases) {
        {
            std::lock_guard lock(mutex);
            current = c;
        }
        const HttpResponse response =
            roundTrip([&](auto cb) { client->get(QUrl("/status"), {}, cb); });
        SCOPED_TRACE(c.status);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.isSuccess(), c.success);
        EXPECT_FALSE(response.transportError);
        EXPECT_EQ(response.body, QByteArray(c.body));
        EXPECT_EQ(response.hasBody(), *c.body != '\0');
        // The error string is empty exactly when the status is a success, and error bodies are
        // still handed over whole.
        EXPECT_EQ(response.errorString.isEmpty(), c.success);
    }
}

TEST_F(HttpClientTest, ErrorBodyReadsAsJson)
{
    server.server().Post("/m/qz/user/password_reset.json",
                         [](const httplib::Request &, httplib::Response &res) {
        // Even on a 404 the JSON body must still parse, because callers read user_msg from failed
        // answers.
        res.status = 404;
        res.set_content(R"({"error":{"code":4},"user_msg":"No such member"})", "application/json");
    });
    const HttpResponse response = roundTrip([&](auto cb) {
        client->postForm(QUrl("m/qz/user/password_reset.json"), {{"email", "x@y.z"}}, cb);
    });
    EXPECT_FALSE(response.isSuccess());
    ASSERT_TRUE(response.jsonObject().has_value());
    EXPECT_EQ(response.jsonObject()->value("user_msg").toString(), "No such member");
}

TEST_F(HttpClientTest, NonJsonBodiesGiveNoObject)
{
    // An empty body, HTML, an array, a JSON string and a truncated object each fail to give an
    // object, while json() still parses the array.
    for (const char *body : {"", "<html>", "[1,2]", "\"text\"", "{\"a\":"}) {
        HttpResponse response;
        response.status = 200;
        response.body = body;
        EXPECT_FALSE(response.jsonObject().has_value()) << body;
    }
    HttpResponse array;
    array.body = "[1,2]";
    EXPECT_TRUE(array.json().isArray());
}

TEST_F(HttpClientTest, RefusedConnectionIsATransportError)
{
    int closedPort = 0;
    {
        // The server is destroyed at the end of this block, which frees its port, so the
        // connection below has nothing listening to accept it.
        LocalHttpServer gone;
        closedPort = gone.port();
    }
    const HttpResponse response = roundTrip([&](auto cb) {
        client->get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort)), {}, cb);
    });
    // A transport error has status 0, no body and a non-empty error string.
    EXPECT_TRUE(response.transportError);
    EXPECT_FALSE(response.isSuccess());
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.hasBody());
    EXPECT_FALSE(response.errorString.isEmpty());
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefusedBeforeAnyRequest)
{
    auto tls = LocalHttpServer::withSelfSignedCertificate();
    tls->server().Get("/secret", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("{}", "application/json");
    });
    // The token is set so that a request reaching the server would carry it; the zero request
    // count shows the TLS handshake failed first.
    client->setDefaultHeader("TOKEN", "t-1");
    const HttpResponse response = roundTrip([&](auto cb) { client->get(tls->url("/secret"), {}, cb); });
    EXPECT_TRUE(response.transportError);
    EXPECT_FALSE(response.isSuccess());
    EXPECT_EQ(tls->requestCount(), 0u);
}

TEST_F(HttpClientTest, AnswerCutShortIsATransportError)
{
    server.server().Get("/cut", [](const httplib::Request &, httplib::Response &res) {
        // The provider announces 1000 bytes but writes only 8 before returning false, which drops
        // the connection partway through the body.
        res.set_content_provider(1000, "application/json", [](size_t offset, size_t, httplib::DataSink &sink) {
            if (offset > 0)
                return false; // drop the connection after the first part
            sink.write("{\"user\":", 8);
            return true;
        });
    });
    const HttpResponse response = roundTrip([&](auto cb) { client->get(QUrl("/cut"), {}, cb); });
    EXPECT_TRUE(response.transportError);
    EXPECT_FALSE(response.isSuccess());
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetchedAndTheRefusalIsAsynchronous)
{
    // This client has no base URL, so "relative/without/base" cannot resolve and is refused like
    // the other addresses.
    HttpClient noBase;
    for (const char *address : {"ftp://127.0.0.1/x", "file:///etc/passwd", "javascript:alert(1)",
                                "data:text/plain,hi", "relative/without/base", "http:///nohost"}) {
        bool called = false;
        HttpResponse result;
        noBase.postForm(QUrl(address), {{"a", "b"}}, [&](const HttpResponse &response) {
            called = true;
            result = response;
        });
        // The callback must not have run before postForm returned, even though the refusal needs
        // no network.
        EXPECT_FALSE(called) << address;
        ASSERT_TRUE(waitFor([&] { return called; })) << address;
        EXPECT_TRUE(result.transportError) << address;
        EXPECT_FALSE(result.errorString.isEmpty()) << address;
    }
    EXPECT_EQ(server.requestCount(), 0u);
    // Scheme matching ignores case.
    EXPECT_TRUE(HttpClient::isFetchable(QUrl("HTTPS://example.org/a")));
}

TEST_F(HttpClientTest, DefaultHeadersAreStickyRemovableAndCapturedPerRequest)
{
    client->setDefaultHeader("CUSTOMER", "c-1");
    roundTrip([&](auto cb) { client->postForm(QUrl("m/qz/auth.json"), {}, cb); });

    client->setDefaultHeader("TOKEN", "t-1");
    int answered = 0;
    client->get(QUrl("m/qz/releases"), {}, [&](const HttpResponse &) { ++answered; });
    // Changed before the first answer: the request already built keeps t-1.
    client->setDefaultHeader("token", "t-2");
    client->get(QUrl("m/qz/releases"), {}, [&](const HttpResponse &) { ++answered; });
    ASSERT_TRUE(waitFor([&] { return answered == 2; }));
    EXPECT_EQ(client->defaultHeader("Token"), "t-2");

    client->removeDefaultHeader("TOKEN");
    EXPECT_TRUE(client->defaultHeader("TOKEN").isEmpty());
    roundTrip([&](auto cb) { client->put(QUrl("m/qz/releases/1/status"), {}, cb); });

    ASSERT_TRUE(server.waitForRequests(4));
    auto requests = server.requests();
    // The two GETs run at the same time and may reach the server in either order, so they are
    // sorted by token before being checked.
    std::sort(requests.begin() + 1, requests.begin() + 3,
              [](const auto &a, const auto &b) { return a.header("TOKEN") < b.header("TOKEN"); });
    EXPECT_EQ(requests[0].header("CUSTOMER"), "c-1");
    EXPECT_FALSE(requests[0].hasHeader("TOKEN"));
    EXPECT_EQ(requests[1].header("TOKEN"), "t-1");
    EXPECT_EQ(requests[2].header("TOKEN"), "t-2");
    EXPECT_EQ(requests[1].header("CUSTOMER"), "c-1");
    EXPECT_EQ(requests[3].header("CUSTOMER"), "c-1");
    EXPECT_FALSE(requests[3].hasHeader("TOKEN"));
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithinTheSameOrigin)
{
    LocalHttpServer elsewhere;
    elsewhere.server().Get("/collect", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("{}", "application/json");
    });
    const std::string away = elsewhere.url("/collect").toString().toStdString();
    // A relative redirect stays on the same origin, so it is followed and keeps the token.
    server.server().Get("/moved-here", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("/m/qz/releases");
    });
    server.server().Get("/moved-away", [away](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(away);
    });
    client->setDefaultHeader("TOKEN", "secret-token");

    const HttpResponse same = roundTrip([&](auto cb) { client->get(QUrl("moved-here"), {}, cb); });
    EXPECT_TRUE(same.isSuccess());
    // Two requests arrive: the original one and the redirected one.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.lastRequest().path, "/m/qz/releases");
    EXPECT_EQ(server.lastRequest().header("TOKEN"), "secret-token");

    // The token never reaches another origin.
    const HttpResponse other = roundTrip([&](auto cb) { client->get(QUrl("moved-away"), {}, cb); });
    EXPECT_FALSE(other.isSuccess());
    // Zero requests on the other server, not merely a failure, shows the cross-origin redirect was
    // never followed.
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

// A hostile or broken server cannot make the client hold more than its bound: the answer is
// dropped as soon as it announces or brings more, and the server gets no further than what the
// connection itself buffers.
TEST_F(HttpClientTest, AnswersOverTheBoundAreAbortedAndReportedAsTransportErrors)
{
    using nettest::OversizedAnswers;
    // The default bound is 64 MiB, that is 67108864 bytes.
    constexpr qint64 kDefault = HttpClient::kDefaultMaximumAnswerBytes;
    EXPECT_EQ(kDefault, 64 * 1024 * 1024);
    EXPECT_EQ(HttpClient().maximumAnswerBytes(), kDefault);

    for (const OversizedAnswers::Case &c : OversizedAnswers::cases(kDefault)) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server and client, so one aborted answer cannot affect the next.
        LocalHttpServer hostile;
        OversizedAnswers answers(hostile);
        HttpClient bounded(hostile.url("/"));
        if (c.bound != kDefault)
            bounded.setMaximumAnswerBytes(c.bound);
        std::optional<HttpResponse> response;
        bounded.get(QUrl(c.path), {}, [&](const HttpResponse &r) { response = r; });
        ASSERT_TRUE(waitFor([&] { return response.has_value(); }));

        // An answer of exactly the bound is still accepted whole.
        if (c.fits) {
            EXPECT_TRUE(response->isSuccess());
            EXPECT_EQ(response->body.size(), c.bound);
            continue;
        }
        EXPECT_TRUE(response->transportError);
        EXPECT_FALSE(response->isSuccess());
        EXPECT_TRUE(response->body.isEmpty());
        // The message names the bound, for example "67108864 bytes allowed" at the default.
        EXPECT_TRUE(response->errorString.contains(QString::number(c.bound) + " bytes allowed"))
            << qPrintable(response->errorString);
        EXPECT_TRUE(answers.stoppedSoonAfter(c.path, c.bound));
    }
}

TEST_F(HttpClientTest, CallbackMayDeleteTheClientAndAGoneClientCallsNothing)
{
    bool called = false;
    // Ownership leaves the fixture because the callback deletes the client; otherwise the
    // fixture's unique_ptr would delete it a second time.
    HttpClient *owned = client.release();
    owned->get(QUrl("m/qz/releases"), {}, [&](const HttpResponse &response) {
        called = response.isSuccess();
        delete owned;
    });
    ASSERT_TRUE(waitFor([&] { return called; }));

    // Gone while its request is at the server and its refusal of a bad address is pending.
    // The server holds the request until the client is gone.
    std::atomic<bool> arrived{false};
    std::promise<void> release;
    // The handler blocks until the promise is fulfilled, for 60 s at most. A shared_future is
    // captured because a plain future cannot be copied and the handler must be copyable.
    server.server().Get("/held", [&arrived, released = release.get_future().share()](const httplib::Request &,
                                                                                     httplib::Response &res) {
        arrived = true;
        released.wait_for(std::chrono::seconds(60));
        res.set_content("{}", "application/json");
    });
    const size_t servedBefore = server.requestCount();
    auto second = std::make_unique<HttpClient>(server.url("/"));
    bool secondCalled = false;
    second->get(QUrl("held"), {}, [&](const HttpResponse &) { secondCalled = true; });
    ASSERT_TRUE(waitFor([&] { return arrived.load(); }));
    // The bad scheme makes the refusal pending, since it is delivered asynchronously.
    second->postForm(QUrl("ftp://x/y"), {}, [&](const HttpResponse &) { secondCalled = true; });
    // The client is destroyed while both its server request and its refusal are outstanding.
    second.reset();
    // The held handler is released only after the client is gone, so its answer arrives with no
    // client left to receive it.
    release.set_value();
    ASSERT_TRUE(server.waitForRequests(servedBefore + 1));
    // A later client's answer shows that the loop and the server went on past the gone one's.
    HttpClient third(server.url("/"));
    bool thirdCalled = false;
    third.get(QUrl("m/qz/releases"), {}, [&](const HttpResponse &) { thirdCalled = true; });
    ASSERT_TRUE(waitFor([&] { return thirdCalled; }));
    // Posted events are run so that any callback still queued for the destroyed client would fire
    // before secondCalled is checked.
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_FALSE(secondCalled);
}

} // namespace
