#pragma once
// The sample content server: the member API, its JSON answers and generated media on a
// loopback port, on a thread of its own. Tests start it in-process, script faults on it and
// read back what it received; the quorvane-sample-server program runs it for the demo.
//
// Paths: the API lives at the root ("http://127.0.0.1:PORT/m/qz/auth.json"), or under a
// prefix when Options::pathPrefix is set ("api" gives "http://127.0.0.1:PORT/api/m/qz/...");
// apiHost() is then "127.0.0.1:PORT/api", which is what the configuration's
// "endpoints.mobile_api" holds. Requests outside the prefix are answered 404.
#include "Catalogue.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

namespace sample {

// Every member has an initializer of its own (an empty one where the default is empty): options
// built with designated initializers name only what they set, and GCC does not count the rest as
// forgotten.
struct ServerOptions
{
    bool largeCatalogue = false;  // 300 classes x 12 tracks x 25 steps, for benchmarks
    qint64 trackAudioBytes = 0;   // size of every track's audio file; 0 = a few seconds
    QString contentDir{};         // where generated media are kept; empty = a temporary folder
    QString pathPrefix{};         // e.g. "api"; empty = the API at the root
    bool demoAudio = false;       // the demo's tracks: three to five minutes of MP3 each, made
                                  // in the background from start() on and kept in contentDir
                                  // (not with the large catalogue or a set trackAudioBytes)
};

// A scripted answer for the requests whose path matches (see SampleServer::script). Its members
// have initializers of their own, as those of ServerOptions do.
struct Script
{
    int status = 0;          // non-zero: answer this status with body instead of the real answer
    QByteArray body{};       // with status, the body (may be empty); without, replaces the real body
    QByteArray contentType{}; // defaults to "application/json" for a replaced body
    int delayMs = 0;         // wait before answering at all
    qint64 dropAfterBytes = -1; // close the connection after this many body bytes (headers sent)
    int bytesPerSecond = 0;  // send the body at this rate
    int stallAfterBytesMs = 0; // send nothing for this long after the headers, or, with
                               // dropAfterBytes, after those bytes and before the drop
    int times = -1;          // how many requests it answers; -1 = all
};

struct ReceivedRequest
{
    QString method;
    QString path;  // as requested, prefix included, no query
    QString query; // raw query text, without "?"
    QMap<QString, QString> headers; // lower-case names
    QMap<QString, QString> fields;  // query parameters and form fields, decoded
    QByteArray body;
};

class SampleServer
{
public:
    using Options = ServerOptions;

    explicit SampleServer(Options options = {});
    ~SampleServer();
    SampleServer(const SampleServer &) = delete;
    SampleServer &operator=(const SampleServer &) = delete;

    // Listens on 127.0.0.1; port 0 takes a free port. False when the port cannot be bound.
    bool start(int port = 0);
    void stop();
    bool isRunning() const;

    int port() const;
    QString apiHost() const; // "127.0.0.1:PORT" or "127.0.0.1:PORT/prefix"
    QString baseUrl() const; // "http://" + apiHost() + "/"
    QString url(const QString &relativePath) const; // baseUrl() + relativePath
    QString contentDir() const;

    const Catalogue &catalogue() const;
    QList<Account> accounts() const;
    Account instructor() const; // "instructor@quorvane.test"
    QString tokenFor(const QString &email) const;

    // pathOrPrefix is relative to the API root, like "m/qz/releases". It matches that exact
    // path; one ending in "/" ("media/audio/") matches every path under it; one with a "?"
    // ("m/qz/contents?type=grip") matches that path and query text exactly. The latest script
    // that matches answers; it is spent after `times` requests.
    void script(const QString &pathOrPrefix, Script s);
    void clearScripts();

    QList<ReceivedRequest> requests() const;
    void clearRequests();
    // Waits until at least count requests have arrived since the last clearRequests(); keeps
    // the calling thread's Qt events flowing while it waits.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace sample
