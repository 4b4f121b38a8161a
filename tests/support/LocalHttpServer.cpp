#include "support/LocalHttpServer.h"

#include "support/Wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <memory>
#include <utility>

namespace testsupport {

std::string LocalHttpServer::Request::header(const std::string &name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

namespace {

// Test-only certificate and key; nothing trusts them.
const char kSelfSignedCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUI2zyHv09LQG7qAngJOLUyLZbEcwwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxMzEzNDkyMVoYDzIxMjYxMTE5
MTM0OTIxWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQBfRTrl9GcYGltY4ooMqpwnh/VgUS2rWcBrX7BJWNc9zy5Jg4771hm
MlUaBH9LcaEw+XPD1fgSKy7tUkAhZN2io2QwYjAdBgNVHQ4EFgQUzt/T+MoXWq+F
8Bk23FAbz5x2wPQwHwYDVR0jBBgwFoAUzt/T+MoXWq+F8Bk23FAbz5x2wPQwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IQC89NLxydfvyPiHcaDHKhH7nysKJHPnjPpH+y4Mya+ligIgc7eT1ON7eOyIAjnX
QQvFn3NJRC9x4exjXsApATEwsNg=
-----END CERTIFICATE-----
)";
const char kSelfSignedKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgXYYWJQR/bPlf/Goo
awDC5g6+MBb6gP3xSJDYAZ4CsYqhRANCAAQBfRTrl9GcYGltY4ooMqpwnh/VgUS2
rWcBrX7BJWNc9zy5Jg4771hmMlUaBH9LcaEw+XPD1fgSKy7tUkAhZN2i
-----END PRIVATE KEY-----
)";

std::string writeTemporary(const QTemporaryDir &dir, const char *name, const char *text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path.toStdString();
}

} // namespace

LocalHttpServer::LocalHttpServer()
    : m_server(std::make_unique<httplib::Server>())
{
    start();
}

LocalHttpServer::LocalHttpServer(std::unique_ptr<httplib::Server> server)
    : m_server(std::move(server))
    , m_tls(true)
{
    start();
}

std::unique_ptr<LocalHttpServer> LocalHttpServer::withSelfSignedCertificate()
{
    QTemporaryDir dir; // the server reads both files when it is made
    auto server = std::make_unique<httplib::SSLServer>(
        writeTemporary(dir, "cert.pem", kSelfSignedCertificate).c_str(),
        writeTemporary(dir, "key.pem", kSelfSignedKey).c_str());
    return std::unique_ptr<LocalHttpServer>(new LocalHttpServer(std::move(server)));
}

void LocalHttpServer::start()
{
    // One request a connection: pooled client connections would hold the server open at stop.
    m_server->set_keep_alive_max_count(1);
    m_server->set_logger([this](const httplib::Request &req, const httplib::Response &) {
        Request recorded;
        recorded.method = req.method;
        recorded.path = req.path;
        recorded.target = req.target;
        recorded.body = req.body;
        for (const auto &[name, value] : req.headers)
            recorded.headers.emplace(name, value);
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(recorded));
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    // The socket listens from here on; the loop must run before stop() can end it, and it makes
    // its task queue once it runs.
    auto running = std::make_shared<std::promise<void>>();
    auto started = running->get_future();
    m_server->new_task_queue = [makeQueue = m_server->new_task_queue, running]() mutable {
        if (running)
            std::exchange(running, nullptr)->set_value();
        return makeQueue();
    };
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    started.wait();
}

LocalHttpServer::~LocalHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    m_server->stop();
    m_thread.join();
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_port)
                    .arg(path));
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

LocalHttpServer::Request LocalHttpServer::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.empty() ? Request() : m_requests.back();
}

size_t LocalHttpServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

bool LocalHttpServer::pause(int ms) const
{
    std::unique_lock lock(m_mutex);
    return !m_stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

bool LocalHttpServer::waitForRequests(size_t count, int timeoutMs) const
{
    return waitFor([&] { return requestCount() >= count; }, timeoutMs);
}

} // namespace testsupport
