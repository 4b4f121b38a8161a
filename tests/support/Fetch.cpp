/*
 * Fetches a URL with a local network manager, running the event loop until the reply finishes; if
 * time runs out, it returns an empty array.
 */
#include "support/Fetch.h"

#include "support/Wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace testsupport {

QByteArray fetch(const QUrl &url, int timeoutMs)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    if (!waitFor([&reply] { return reply->isFinished(); }, timeoutMs))
        return {};
    return reply->readAll();
}

} // namespace testsupport
