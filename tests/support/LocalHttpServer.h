#pragma once

#include "support/Wait.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <condition_variable>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// A cpp-httplib server on a free loopback port, running on its own thread for the life of the
// object. Register handlers on server() before the requests; every request is recorded.
class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;    // without the query
        std::string target;  // path and raw query as sent
        std::string body;
        std::multimap<std::string, std::string, httplib::detail::ci> headers;
        std::string header(const std::string &name) const;
        bool hasHeader(const std::string &name) const { return headers.count(name) > 0; }
    };

    LocalHttpServer();
    // An https server on a self-signed certificate for 127.0.0.1, which no client may trust.
    static std::unique_ptr<LocalHttpServer> withSelfSignedCertificate();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    httplib::Server &server() { return *m_server; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>" (https for the TLS server)
    QUrl url(const QString &path = QStringLiteral("/")) const;

    std::vector<Request> requests() const;
    Request lastRequest() const;
    size_t requestCount() const;
    // Requests are recorded once their answer is written, so a client may see the answer a
    // moment before; this waits (running the events) until `count` requests are recorded.
    bool waitForRequests(size_t count, int timeoutMs = kWaitTimeoutMs) const;

    // Holds a handler for `ms`, or less when the server stops meanwhile (the destructor waits
    // for every handler); false once it stops.
    bool pause(int ms) const;
    // Whether the server is stopping, for handlers that write until the client goes.
    bool stopping() const { return !pause(0); }

private:
    explicit LocalHttpServer(std::unique_ptr<httplib::Server> server);
    void start();

    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    int m_port = -1;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    bool m_stopping = false; // under m_mutex
    mutable std::condition_variable m_stopSignal;
};

} // namespace testsupport
