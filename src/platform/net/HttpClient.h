#pragma once

#include "platform/net/HttpResponse.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <utility>

class QNetworkReply;

namespace platform {

// Asynchronous HTTP client for the server's form and JSON API. Default headers stay on the
// client for every later request; a request carries the values set when it was built.
// Callbacks run on the client's thread (the main thread) after the request ends, never from
// inside a call of this class, and never after the client is gone. An answer longer than
// maximumAnswerBytes() is aborted as soon as that shows and reported as a transport error.
// Requests go through the thread's NetworkAccess (its redirect, scheme and time-out policy).
class HttpClient : public QObject {
    Q_OBJECT
public:
    using Fields = QList<QPair<QString, QString>>;
    using Callback = std::function<void(const HttpResponse &)>;
    static constexpr qint64 kDefaultMaximumAnswerBytes = qint64(64) * 1024 * 1024;

    // A client owned by `parent`.
    static HttpClient *create(const QUrl &baseUrl, QObject *parent);

    explicit HttpClient(const QUrl &baseUrl = {}, QObject *parent = nullptr);
    ~HttpClient() override;

    QUrl baseUrl() const { return m_baseUrl; }

    void setDefaultHeader(const QString &name, const QString &value);
    void removeDefaultHeader(const QString &name);
    QString defaultHeader(const QString &name) const;

    // For requests sent after the call.
    void setMaximumAnswerBytes(qint64 bytes) { m_maximumAnswerBytes = bytes; }
    qint64 maximumAnswerBytes() const { return m_maximumAnswerBytes; }

    // POST with an application/x-www-form-urlencoded UTF-8 body.
    void postForm(const QUrl &url, const Fields &fields, Callback cb);
    // GET with `query` added to the URL's own query.
    void get(const QUrl &url, const Fields &query, Callback cb);
    // PUT with the fields as a form body (an empty body when there are none).
    void put(const QUrl &url, const Fields &fields, Callback cb);

    // Only http and https addresses with a host are fetched.
    static bool isFetchable(const QUrl &url);
    // "a=1&b=x%20y": every byte but A-Z a-z 0-9 - . _ ~ percent-encoded from UTF-8.
    static QByteArray formEncode(const Fields &fields);

private:
    enum class Method { Get, Post, Put };

    void send(Method method, QUrl url, const QByteArray &body, bool hasForm, Callback cb);
    // `url` is absolute and fetchable.
    void transfer(Method method, const QUrl &url, const QByteArray &body, bool hasForm, Callback cb);

    QUrl m_baseUrl;
    QList<std::pair<QString, QString>> m_defaultHeaders;
    qint64 m_maximumAnswerBytes = kDefaultMaximumAnswerBytes;
    // Replies under way; aborted when the client goes.
    QList<QPointer<QNetworkReply>> m_replies;
};

} // namespace platform
