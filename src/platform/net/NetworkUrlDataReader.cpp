/*
 * Fetches a URL's whole body synchronously for background threads. It refuses addresses
 * NetworkAccess will not fetch and refuses the main thread, then sends a GET through the thread's
 * NetworkAccess and waits in a local event loop. It returns the body only for a 2xx answer that
 * stayed within the size bound.
 */
#include "platform/net/NetworkUrlDataReader.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/net/BoundedReplyBody.h"
#include "platform/net/NetworkAccess.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

std::optional<QByteArray> NetworkUrlDataReader::read(const QUrl &url)
{
    if (!NetworkAccess::isFetchable(url))
        return std::nullopt;
    if (Dispatch::isMainThread()) {
        // A nested event loop here would run the screens' callbacks in the middle of theirs.
        QV_LOG("refused a blocking read on the main thread");
        return std::nullopt;
    }

    QNetworkRequest request(url);
    // Always goes to the network, so a cached copy is never returned.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_timeoutMs);

    QNetworkReply *reply = NetworkAccess::forCurrentThread()->get(request);
    auto *bounded = new BoundedReplyBody(reply, m_maximumBytes);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so entering the loop then
    // would wait forever.
    if (!reply->isFinished())
        loop.exec();

    std::optional<QByteArray> body;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (bounded->tooLarge())
        QV_LOG("no picture from %s: %s", qPrintable(url.host()), qPrintable(bounded->errorString()));
    else if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
        body = bounded->takeBody();
    delete reply;
    return body;
}

} // namespace platform
