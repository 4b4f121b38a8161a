#include "platform/net/QtHttpClient.h"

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

QtHttpClient::QtHttpClient(const QUrl &baseUrl, QObject *parent)
    : HttpClient(baseUrl, parent)
{
}

// The replies belong to the shared manager: cut them off first so that none calls back into a
// half-destroyed client, then abort them.
QtHttpClient::~QtHttpClient()
{
    for (const QPointer<QNetworkReply> &reply : std::as_const(m_replies)) {
        if (!reply)
            continue;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void QtHttpClient::transfer(Method method, const QUrl &url, const QByteArray &body, bool hasForm, Callback cb)
{
    QNetworkRequest request(url);
    // The default headers carry the session token: the manager's policy keeps redirects within
    // the same origin, so it never reaches another host.
    request.setTransferTimeout(kTransferTimeoutMs);
    for (const auto &[name, value] : defaultHeaders())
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
    auto *bounded = new BoundedReplyBody(reply, maximumAnswerBytes());

    connect(reply, &QNetworkReply::finished, this, [this, reply, bounded, cb = std::move(cb)]() mutable {
        m_replies.removeAll(reply);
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
