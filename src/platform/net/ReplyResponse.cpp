#include "platform/net/ReplyResponse.h"

#include <QNetworkReply>

namespace platform {

namespace {

// Qt reports an HTTP error status as a reply error too; those are answers, not transport
// failures. Everything else (network layer, proxy, malformed protocol) means no usable answer.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 201 && code <= 299) // 401, 403, 404, 409, 410, other 4xx
        || error == QNetworkReply::ProtocolInvalidOperationError // 400
        || (code >= 401 && code <= 499); // 5xx
}

} // namespace

HttpResponse responseOfFinishedReply(QNetworkReply *reply, QByteArray body)
{
    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = std::move(body);
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError)
        response.errorString = reply->errorString();
    response.transportError =
        response.status == 0 || (error != QNetworkReply::NoError && !isHttpStatusError(error));
    return response;
}

void failIfCutOff(HttpResponse &response, const QNetworkReply *reply)
{
    // A body shorter than its announced length was cut off, whichever error Qt happened to report
    // first (for an error status it may report the status, not the dropped connection). A
    // compressed body is measured after decoding, so only a plain one can be compared.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (response.transportError || !announced.isValid() || !(encoding.isEmpty() || encoding == "identity")
        || response.body.size() >= announced.toLongLong())
        return;
    response.transportError = true;
    response.errorString = QStringLiteral("The answer was cut off after %1 of %2 bytes").arg(response.body.size()).arg(announced.toLongLong());
}

} // namespace platform
