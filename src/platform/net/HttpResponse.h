#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace platform {

// What came back for one request: the HTTP status and body when the server answered, or a
// transport error (no answer, refused, time-out, TLS failure, connection dropped mid-body).
struct HttpResponse {
    int status = 0;            // 0 when no HTTP answer arrived
    QByteArray body;           // also the error body of a 4xx/5xx answer
    QString errorString;       // empty on a 2xx answer
    bool transportError = false;

    // A 2xx answer that arrived whole.
    bool isSuccess() const;
    bool hasBody() const;
    // The body as a JSON object, when it is one.
    std::optional<QJsonObject> jsonObject() const;
    // The body parsed as JSON; a null document when it is not JSON.
    QJsonDocument json() const;

    static HttpResponse failure(const QString &error);
};

} // namespace platform
