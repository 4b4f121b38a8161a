/*
 * Provides a NetworkModule whose products all fail. HTTP transfers and downloads report the plugin
 * error from a queued call on the event loop, the blocking reader returns nothing, and the status
 * source always says not reachable. Each factory call returns a new object; the module itself is a
 * single static instance.
 */
#include "platform/net/UnavailableNetworkModule.h"

#include "platform/net/DownloadBar.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/net/UrlDataReader.h"

#include <QMetaObject>

namespace platform {

const char *const kNoNetworkPluginError = "The network is not available: the network plugin did not load.";

namespace {

QString noNetworkError()
{
    return QString::fromLatin1(kNoNetworkPluginError);
}

class UnavailableHttpClient : public HttpClient {
public:
    UnavailableHttpClient(const QUrl &baseUrl, QObject *parent) : HttpClient(baseUrl, parent) {}

protected:
    void transfer(Method, const QUrl &, const QByteArray &, bool, Callback cb) override
    {
        // Queued so the callback never runs inside the caller's request call, just as a real
        // transfer answers later. The queued call has this client as its context, so Qt drops it
        // if the client is destroyed first.
        QMetaObject::invokeMethod(
            this, [cb = std::move(cb)] { cb(HttpResponse::failure(noNetworkError())); }, Qt::QueuedConnection);
    }
};

// Fails on the next turn of the event loop, once its creator holds it, unless stopped first.
class UnavailableDownloadBar : public DownloadBar {
public:
    UnavailableDownloadBar(const QUrl &url, DownloadBarDelegate *delegate, QObject *parent)
        : DownloadBar(parent)
        , m_url(url)
        , m_delegate(delegate)
        , m_delegateLifetime(lifetimeOf(delegate))
    {
        // Queued with this bar as context: the creator gets the pointer first and can set a
        // destination or call stop() before fail runs. The call is dropped if the bar is destroyed
        // before then.
        QMetaObject::invokeMethod(this, [this] { fail(); }, Qt::QueuedConnection);
    }

    void stop() override { m_done = true; }
    void setDestinationFile(const QString &path) override { m_destination = path; }
    QString destinationFile() const override { return m_destination; }
    bool writeFailed() const override { return false; }
    void setMaximumLength(qint64 bytes) override { m_maximumLength = bytes; }
    qint64 maximumLength() const override { return m_maximumLength; }
    bool tooLarge() const override { return false; }
    bool refusedByDelegate() const override { return false; }
    QUrl url() const override { return m_url; }
    bool isRunning() const override { return !m_done; }
    QString contentType() const override { return {}; }
    qint64 expectedLength() const override { return -1; }
    qint64 receivedLength() const override { return 0; }
    double percentComplete() const override { return 0.0; }

private:
    void fail()
    {
        // A stop() before the queued turn has already set m_done, so a stopped bar never tells its
        // delegate of a failure.
        if (m_done)
            return;
        m_done = true;
        // The weak pointer taken at construction keeps a delegate that has since gone from being
        // called.
        if (m_delegate && !m_delegateLifetime.expired())
            m_delegate->downloadBarFailed(this, noNetworkError());
    }

    QUrl m_url;
    DownloadBarDelegate *m_delegate;
    std::weak_ptr<const char> m_delegateLifetime;
    QString m_destination;
    qint64 m_maximumLength = kDefaultMaximumLength;
    bool m_done = false;
};

class NoUrlDataReader : public UrlDataReader {
public:
    std::optional<QByteArray> read(const QUrl &) override { return std::nullopt; }
};

class NotReachableSource : public NetworkStatusSource {
public:
    int currentStatus() const override { return NotReachable; }
};

class UnavailableNetworkModule : public NetworkModule {
public:
    HttpClient *makeHttpClient(const QUrl &baseUrl, QObject *parent) const override
    {
        return new UnavailableHttpClient(baseUrl, parent);
    }
    // The timeout is ignored, since the bar fails on the next turn anyway.
    DownloadBar *startDownloadBar(const QUrl &url, int, DownloadBarDelegate *delegate, QObject *parent) const override
    {
        return new UnavailableDownloadBar(url, delegate, parent);
    }
    std::unique_ptr<UrlDataReader> makeUrlDataReader() const override { return std::make_unique<NoUrlDataReader>(); }
    std::unique_ptr<NetworkStatusSource> makeNetworkStatusSource() const override
    {
        return std::make_unique<NotReachableSource>();
    }
};

} // namespace

const NetworkModule &unavailableNetworkModule()
{
    static const UnavailableNetworkModule module;
    return module;
}

} // namespace platform
