#include "SampleServer.h"

#include "SampleApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace sample {

namespace {

using Clock = std::chrono::steady_clock;

// Parses "a=1&b=x+y" into a as "1" and b as "x y"; a pair without "=" gets an empty value, and a
// repeated name keeps the last value, since insert replaces.
QMap<QString, QString> decodeForm(const QByteArray &text)
{
    QMap<QString, QString> out;
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Form encoding writes blanks as "+"; a real plus arrives as %2B.
        name.replace('+', ' ');
        value.replace('+', ' ');
        out.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                   QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

// "/api/v1/" gives "api/v1".
QString withoutSlashes(QString s)
{
    while (s.startsWith('/'))
        s.remove(0, 1);
    while (s.endsWith('/'))
        s.chop(1);
    return s;
}

} // namespace

struct SampleServer::Private
{
    // key is a path, a prefix ending in "/", or a path with "?query"; takeScript defines how each
    // matches.
    struct Scripted
    {
        QString key;
        Script script;
    };

    // Everything one answer's body needs while httplib pulls it out piece by piece.
    struct Transfer
    {
        Answer answer;
        Script script;
        qint64 sent = 0;
        bool stalled = false;
        // rateStart and rateSent restart after a stall, so the rate limit does not make up the
        // stalled time in one burst.
        Clock::time_point rateStart;
        qint64 rateSent = 0;
        // Reused for every piece of this body.
        std::vector<char> buffer;
    };

    explicit Private(const Options &o)
        : options(o), catalogue(Catalogue::make(o.largeCatalogue, o.trackAudioBytes, o.demoAudio))
    {
        prefix = withoutSlashes(o.pathPrefix);
        QString dir = o.contentDir;
        if (dir.isEmpty()) {
            // Without a content folder, media go to a temporary folder removed with this object.
            tempDir = std::make_unique<QTemporaryDir>();
            dir = tempDir->path();
        }
        // The two catalogues share ids; their media must not mix.
        contentDir = o.largeCatalogue ? QDir(dir).filePath("large") : dir;
    }

    bool pause(int ms);
    void handle(const httplib::Request &req, httplib::Response &res);
    ReceivedRequest record(const httplib::Request &req);
    std::optional<Script> takeScript(const QString &path, const QString &query);
    void send(httplib::Response &res, Answer answer, const Script &script);
    bool pump(Transfer &t, size_t offset, size_t length, httplib::DataSink &sink);
    QString apiHost() const;

    const Options options;
    const Catalogue catalogue;
    QString prefix;
    std::unique_ptr<QTemporaryDir> tempDir;
    QString contentDir;

    std::unique_ptr<SampleApi> api;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::atomic<int> port{0};

    std::mutex scriptMutex;
    QList<Scripted> scripts;

    mutable std::mutex requestMutex;
    mutable std::condition_variable requestArrived;
    QList<ReceivedRequest> requests;

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
};

// Sleeps up to ms but wakes at once on stop; true when the whole time passed, false when stopping.
bool SampleServer::Private::pause(int ms)
{
    std::unique_lock lock(stopMutex);
    return !stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

QString SampleServer::Private::apiHost() const
{
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port.load());
    return prefix.isEmpty() ? host : host + '/' + prefix;
}

ReceivedRequest SampleServer::Private::record(const httplib::Request &req)
{
    ReceivedRequest r;
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromStdString(req.path);
    // The query is taken from the raw target, still encoded, which is what query scripts compare
    // against.
    const std::string::size_type q = req.target.find('?');
    if (q != std::string::npos)
        r.query = QString::fromStdString(req.target.substr(q + 1));
    for (const auto &[name, value] : req.headers)
        r.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
    r.body = QByteArray::fromStdString(req.body);
    // Query fields first, then form fields from the body; a body field replaces a query field of
    // the same name.
    r.fields = decodeForm(r.query.toUtf8());
    if (r.headers.value("content-type").startsWith("application/x-www-form-urlencoded"))
        r.fields.insert(decodeForm(r.body));
    {
        std::lock_guard lock(requestMutex);
        requests.append(r);
    }
    // Notified after unlocking, so woken waiters do not block on the lock at once.
    requestArrived.notify_all();
    return r;
}

std::optional<Script> SampleServer::Private::takeScript(const QString &path, const QString &query)
{
    std::lock_guard lock(scriptMutex);
    // Newest first, so a later script shadows an earlier one for the same path.
    for (qsizetype i = scripts.size() - 1; i >= 0; --i) {
        const QString &key = scripts[i].key;
        const bool matches = key.contains('?') ? key == path + '?' + query
            : key.endsWith('/')                ? path.startsWith(key)
                                               : key == path;
        if (!matches)
            continue;
        const Script s = scripts[i].script;
        // A positive count goes down per use and removes the script at zero; a negative one keeps
        // it until cleared. The returned copy holds the count before this use.
        if (s.times > 0 && --scripts[i].script.times == 0)
            scripts.removeAt(i);
        return s;
    }
    return std::nullopt;
}

void SampleServer::Private::handle(const httplib::Request &req, httplib::Response &res)
{
    const ReceivedRequest r = record(req);
    // Drops the leading "/" of the request path.
    QString path = r.path.mid(1);
    if (!prefix.isEmpty()) {
        // With prefix "api", "/api/m/qz/releases" goes on as "m/qz/releases" and "/other" is 404.
        if (!path.startsWith(prefix + '/')) {
            send(res, Answer::error(404, QStringLiteral("This page does not exist.")), Script{});
            return;
        }
        path = path.mid(prefix.size() + 1);
    }
    const Script script = takeScript(path, r.query).value_or(Script{});
    // A scripted delay ends early on stop; the request then gets a bare 503.
    if (script.delayMs > 0 && !pause(script.delayMs)) {
        res.status = 503; // shutting down
        return;
    }

    Answer answer;
    // A non-zero scripted status replaces the API answer whole; otherwise a non-null scripted body
    // replaces only the body, keeping status and range support.
    if (script.status != 0) {
        answer = Answer::json(script.status, script.body);
    } else {
        answer = api->answer(ApiRequest{r.method, path, r.headers, r.fields});
        if (!script.body.isNull()) {
            answer.bytes = script.body;
            answer.generate = nullptr;
            answer.contentType = "application/json";
        }
    }
    if (!script.contentType.isEmpty())
        answer.contentType = script.contentType;
    send(res, std::move(answer), script);
}

void SampleServer::Private::send(httplib::Response &res, Answer answer, const Script &script)
{
    // Left unset, a 200 becomes 206 when httplib serves a requested range.
    res.status = answer.status == 200 ? -1 : answer.status;
    if (answer.acceptRanges)
        res.set_header("Accept-Ranges", "bytes");
    const std::string type = answer.contentType.toStdString();
    const qint64 size = answer.size();
    // An empty body is set directly, with no content provider.
    if (size == 0) {
        res.set_content(std::string(), type);
        return;
    }
    // The Transfer is shared with the provider closure, which httplib calls after send returns,
    // and carries the counters from one piece to the next.
    auto transfer = std::make_shared<Transfer>();
    transfer->answer = std::move(answer);
    transfer->script = script;
    transfer->rateStart = Clock::now();
    res.set_content_provider(size_t(size), type,
                             [this, transfer](size_t offset, size_t length, httplib::DataSink &sink) {
                                 return pump(*transfer, offset, length, sink);
                             });
}

// Hands httplib the next piece of a body, applying the scripted faults. Answering false
// closes the connection.
bool SampleServer::Private::pump(Transfer &t, size_t offset, size_t length, httplib::DataSink &sink)
{
    const Script &s = t.script;
    // A stall happens once, when sent reaches dropAfterBytes, or before the first byte when no
    // drop is scripted; with drop 1000 and stall 2000 ms, 1000 bytes go out, then a 2 s wait, then
    // the connection closes.
    const qint64 stallAt = std::max<qint64>(s.dropAfterBytes, 0);
    if (s.stallAfterBytesMs > 0 && !t.stalled && t.sent >= stallAt) {
        t.stalled = true;
        if (!pause(s.stallAfterBytesMs))
            return false;
        t.rateStart = Clock::now();
        t.rateSent = t.sent;
    }
    if (s.dropAfterBytes >= 0 && t.sent >= s.dropAfterBytes)
        return false;

    // A piece is at most 64 KiB, no more than is left before the drop, and with a rate at most a
    // twentieth of a second's bytes but at least 1; 10000 B/s gives 500-byte pieces.
    qint64 n = std::min<qint64>(qint64(length), 64 * 1024);
    if (s.dropAfterBytes >= 0)
        n = std::min(n, s.dropAfterBytes - t.sent);
    if (s.bytesPerSecond > 0)
        n = std::min<qint64>(n, std::max(1, s.bytesPerSecond / 20));
    t.buffer.resize(size_t(n));
    t.answer.read(qint64(offset), t.buffer.data(), n);
    if (!sink.write(t.buffer.data(), size_t(n)))
        return false;
    t.sent += n;

    if (s.bytesPerSecond > 0) {
        // The bytes since rateStart fix when the target rate allows the next piece; 500 bytes at
        // 10000 B/s are due 50 ms after rateStart, and the pump sleeps until then.
        const auto due = t.rateStart
            + std::chrono::microseconds((t.sent - t.rateSent) * 1000000 / s.bytesPerSecond);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        if (wait.count() > 0 && !pause(int(wait.count())))
            return false;
    }
    return true;
}

SampleServer::SampleServer(Options options)
    : d(std::make_unique<Private>(options))
{
}

SampleServer::~SampleServer()
{
    stop();
}

bool SampleServer::start(int port)
{
    // A second start while serving fails.
    if (d->http)
        return false;
    auto http = std::make_unique<httplib::Server>();
    // Short keep-alive so that stop() does not wait long for idle connections.
    http->set_keep_alive_timeout(1);
    // A client on a busy machine may not read for seconds while a large answer goes out; the
    // default 5 s cut it off with half an answer.
    http->set_write_timeout(60);
    // Up to 16 requests are handled at once, so a slow scripted answer does not hold up others.
    http->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // httplib's default also sets SO_REUSEPORT, which lets a second server share a port in
    // use and take half of its connections; a busy port must be refused instead.
    http->set_socket_options([](int sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    const auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        d->handle(req, res);
    };
    // httplib refuses a PUT or POST that announces no length; HTTP/1.1 reads it as having no
    // body, and the download-status PUT carries none.
    http->set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        // Requests with a length or chunked body go to normal routing; the rest are handled here
        // as having no body.
        if (req.has_header("Content-Length") || req.has_header("Transfer-Encoding"))
            return httplib::Server::HandlerResponse::Unhandled;
        d->handle(req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
    // Every path of these methods reaches the one handler; handle does the routing.
    const std::string any = ".*";
    http->Get(any, handler);
    http->Post(any, handler);
    http->Put(any, handler);
    http->Delete(any, handler);
    http->Patch(any, handler);

    // Port 0 lets the system choose a free port, which bind_to_any_port returns.
    int bound = -1;
    if (port == 0)
        bound = http->bind_to_any_port("127.0.0.1");
    else if (http->bind_to_port("127.0.0.1", port))
        bound = port;
    // On failure d->http stays null, so start can be called again.
    if (bound <= 0)
        return false;

    // The API is made after binding, so the media base it builds addresses from holds the real
    // port.
    d->port = bound;
    d->api = std::make_unique<SampleApi>(d->catalogue, d->contentDir);
    d->api->setMediaBase(baseUrl());
    d->api->startMakingAudio();
    {
        std::lock_guard lock(d->stopMutex);
        // Reset so that pauses after an earlier stop wait again.
        d->stopping = false;
    }
    d->http = std::move(http);
    httplib::Server *server = d->http.get();
    d->thread = std::thread([server] { server->listen_after_bind(); });
    // stop() only works on a running server; the socket already accepts meanwhile.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Waits up to 5 s for the listener to run, but returns true either way.
    while (!server->is_running() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void SampleServer::stop()
{
    if (!d->http)
        return;
    // Requests that wait for a demo track are let go first.
    d->api->stopMakingAudio();
    {
        std::lock_guard lock(d->stopMutex);
        // Set under the lock and then signalled, so every pause wakes at once and returns false
        // instead of holding up the shutdown.
        d->stopping = true;
    }
    d->stopSignal.notify_all();
    // Stops the listener, whose thread then returns from listen_after_bind and is joined.
    d->http->stop();
    if (d->thread.joinable())
        d->thread.join();
    d->http.reset();
    // The API goes last, once no handler can reach it.
    d->api.reset();
}

bool SampleServer::isRunning() const
{
    return d->http && d->http->is_running();
}

int SampleServer::port() const { return d->port; }
QString SampleServer::apiHost() const { return d->apiHost(); }
QString SampleServer::baseUrl() const { return QStringLiteral("http://") + apiHost() + '/'; }
QString SampleServer::url(const QString &relativePath) const { return baseUrl() + relativePath; }
QString SampleServer::contentDir() const { return d->contentDir; }
const Catalogue &SampleServer::catalogue() const { return d->catalogue; }
QList<Account> SampleServer::accounts() const { return d->catalogue.accounts; }
// The first account, or a default Account when there is none.
Account SampleServer::instructor() const { return d->catalogue.accounts.value(0); }

QString SampleServer::tokenFor(const QString &email) const
{
    const Account *a = d->catalogue.accountByEmail(email);
    return a ? a->token : QString();
}

void SampleServer::script(const QString &pathOrPrefix, Script s)
{
    // A count of 0 is ignored; a negative one stays until cleared.
    if (s.times == 0)
        return;
    QString key = pathOrPrefix;
    while (key.startsWith('/'))
        key.remove(0, 1);
    // Keys are stored without leading slashes or the prefix, since handle compares them with the
    // stripped path.
    if (!d->prefix.isEmpty() && key.startsWith(d->prefix + '/'))
        key = key.mid(d->prefix.size() + 1);
    std::lock_guard lock(d->scriptMutex);
    d->scripts.append({key, std::move(s)});
}

void SampleServer::clearScripts()
{
    std::lock_guard lock(d->scriptMutex);
    d->scripts.clear();
}

QList<ReceivedRequest> SampleServer::requests() const
{
    std::lock_guard lock(d->requestMutex);
    return d->requests;
}

void SampleServer::clearRequests()
{
    std::lock_guard lock(d->requestMutex);
    d->requests.clear();
}

// Waits until at least count requests are recorded since the last clear. On the Qt main thread it
// wakes every 5 ms and processes events between waits, so work queued there keeps running; other
// threads block on the condition variable until the deadline.
bool SampleServer::waitForRequests(int count, int timeoutMs) const
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto enough = [&] { return d->requests.size() >= count; };
    QCoreApplication *app = QCoreApplication::instance();
    const bool ownsEvents = app && QThread::currentThread() == app->thread();
    for (;;) {
        {
            std::unique_lock lock(d->requestMutex);
            if (enough())
                return true;
            if (Clock::now() >= deadline)
                return false;
            if (!ownsEvents)
                return d->requestArrived.wait_until(lock, deadline, enough);
            d->requestArrived.wait_for(lock, std::chrono::milliseconds(5), enough);
        }
        // Processed without holding requestMutex, so handlers can record requests meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace sample
