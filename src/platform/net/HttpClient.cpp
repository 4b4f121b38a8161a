#include "platform/net/HttpClient.h"

#include "platform/foundation/Log.h"
#include "platform/net/NetworkModule.h"

#include <QMetaObject>

namespace platform {

HttpClient *HttpClient::create(const QUrl &baseUrl, QObject *parent)
{
    return NetworkModule::shared().makeHttpClient(baseUrl, parent);
}

HttpClient::HttpClient(const QUrl &baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
{
}

HttpClient::~HttpClient() = default;

void HttpClient::setDefaultHeader(const QString &name, const QString &value)
{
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
        QMetaObject::invokeMethod(
            this, [cb = std::move(cb), error] { cb(HttpResponse::failure(error)); },
            Qt::QueuedConnection);
        return;
    }

    transfer(method, url, body, hasForm, std::move(cb));
}

} // namespace platform
