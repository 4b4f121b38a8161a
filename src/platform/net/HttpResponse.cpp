/*
 * Answers questions about one HttpResponse (success, body, JSON reading) and builds transport
 * failures.
 */
#include "platform/net/HttpResponse.h"

#include <QJsonParseError>

namespace platform {

bool HttpResponse::isSuccess() const
{
    // A 204 counts as success; a 304, or any answer flagged as a transport error, does not.
    return !transportError && status >= 200 && status < 300;
}

bool HttpResponse::hasBody() const
{
    return !body.isEmpty();
}

std::optional<QJsonObject> HttpResponse::jsonObject() const
{
    const QJsonDocument document = json();
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

QJsonDocument HttpResponse::json() const
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Any parse error gives a null document, so jsonObject() then returns nullopt.
    if (error.error != QJsonParseError::NoError)
        return {};
    return document;
}

HttpResponse HttpResponse::failure(const QString &error)
{
    HttpResponse response;
    response.errorString = error;
    response.transportError = true;
    return response;
}

} // namespace platform
