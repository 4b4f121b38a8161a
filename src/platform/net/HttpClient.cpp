/*
 * Sends GET, POST and PUT requests for the client and brings each answer back to a callback. The
 * public calls build the URL and form body. send() resolves a relative address against the base
 * URL and refuses anything not fetchable. transfer() adds the default headers and hands the
 * request to the thread's NetworkAccess. Each reply stays in m_replies while under way and is
 * wrapped in a BoundedReplyBody given maximumAnswerBytes(). On finished it becomes an HttpResponse
 * that reaches the callback on a later turn of the event loop.
 */
#include "platform/net/HttpClient.h"

#include "platform/foundation/Log.h"
#include "platform/net/BoundedReplyBody.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/ReplyResponse.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

namespace {

// A request that receives nothing for this long fails, as on the phone.
constexpr int kTransferTimeoutMs = 60 * 1000;

} // namespace

HttpClient *HttpClient::create(const QUrl &baseUrl, QObject *parent)
{
    return new HttpClient(baseUrl, parent);
}

HttpClient::HttpClient(const QUrl &baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
{
}

// The replies belong to the shared manager: cut them off first so that none calls back into a
// half-destroyed client, then abort them.
HttpClient::~HttpClient()
{
    for (const QPointer<QNetworkReply> &reply : std::as_const(m_replies)) {
        if (!reply)
            continue;
        // Disconnecting comes before abort() so that the finished handler, which uses this client
        // and the request's callback, cannot run for the aborted reply.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpClient::setDefaultHeader(const QString &name, const QString &value)
{
    // Names match without case: setting "authorization" after "Authorization" replaces the value
    // in place and keeps the first spelling and position.
    for (auto &header : m_defaultHeaders) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_defaultHeaders.append({name, value});
}

void HttpClient::removeDefaultHeader(const QString &name)
{
    m_defaultHeaders.removeIf(
        [&](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString HttpClient::defaultHeader(const QString &name) const
{
    for (const auto &header : m_defaultHeaders) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    // Empty both when the header is unset and when it was set to an empty value.
    return {};
}

void HttpClient::postForm(const QUrl &url, const Fields &fields, Callback cb)
{
    send(Method::Post, url, formEncode(fields), true, std::move(cb));
}

void HttpClient::get(const QUrl &url, const Fields &query, Callback cb)
{
    QUrl target = url;
    if (!query.isEmpty()) {
        // The URL's own query is kept in its encoded form and the new pairs follow after '&':
        // "/x?a=1" with {{"b","x y"}} becomes "/x?a=1&b=x%20y".
        QByteArray encoded = target.query(QUrl::FullyEncoded).toUtf8();
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += formEncode(query);
        target.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    send(Method::Get, target, {}, false, std::move(cb));
}

void HttpClient::put(const QUrl &url, const Fields &fields, Callback cb)
{
    // Unlike postForm(), no fields means an empty body sent without a Content-Type header.
    send(Method::Put, url, formEncode(fields), !fields.isEmpty(), std::move(cb));
}

bool HttpClient::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QByteArray HttpClient::formEncode(const Fields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        // Names and values are encoded alike, so an '=' or '&' inside a value becomes %3D or %26
        // and cannot split a pair.
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

void HttpClient::send(Method method, QUrl url, const QByteArray &body, bool hasForm, Callback cb)
{
    if (url.isRelative())
        url = m_baseUrl.resolved(url);

    if (!isFetchable(url)) {
        QV_LOG("refused a request to a non-HTTP address (scheme \"%s\")", qPrintable(url.scheme()));
        const QString error = tr("Unsupported URL");
        // The failure is queued, not called here, so the callback never runs inside send(); with
        // this client as context it is dropped if the client goes first.
        QMetaObject::invokeMethod(
            this, [cb = std::move(cb), error] { cb(HttpResponse::failure(error)); },
            Qt::QueuedConnection);
        return;
    }

    transfer(method, url, body, hasForm, std::move(cb));
}

void HttpClient::transfer(Method method, const QUrl &url, const QByteArray &body, bool hasForm, Callback cb)
{
    QNetworkRequest request(url);
    // The default headers carry the session token: the manager's policy keeps redirects within
    // the same origin, so it never reaches another host.
    request.setTransferTimeout(kTransferTimeoutMs);
    // The defaults are read at this moment, so later changes reach only later requests; a default
    // "User-Agent" stops the manager from adding its own.
    for (const auto &[name, value] : std::as_const(m_defaultHeaders))
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    if (hasForm) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    }

    NetworkAccess *manager = NetworkAccess::forCurrentThread();
    QNetworkReply *reply = nullptr;
    switch (method) {
    case Method::Get: reply = manager->get(request); break;
    case Method::Post: reply = manager->post(request, body); break;
    case Method::Put: reply = manager->put(request, body); break;
    }
    m_replies.removeAll(nullptr);
    m_replies.append(reply);
    // Made with the limit in force now, which is why setMaximumAnswerBytes() only affects later
    // requests.
    auto *bounded = new BoundedReplyBody(reply, maximumAnswerBytes());

    connect(reply, &QNetworkReply::finished, this, [this, reply, bounded, cb = std::move(cb)]() mutable {
        m_replies.removeAll(reply);
        // An over-limit answer becomes a transport failure with bounded's message and no status,
        // whatever the server sent.
        HttpResponse response = bounded->tooLarge()
            ? HttpResponse::failure(bounded->errorString())
            : responseOfFinishedReply(reply, bounded->takeBody());
        failIfCutOff(response, reply);
        reply->deleteLater();
        // Called from a fresh turn of the event loop, so the callback may delete this client.
        QMetaObject::invokeMethod(
            this,
            [cb = std::move(cb), response = std::move(response)] { cb(response); },
            Qt::QueuedConnection);
    });
}

} // namespace platform
