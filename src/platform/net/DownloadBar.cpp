#include "platform/net/DownloadBar.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace platform {

namespace {

// Never reserve more than this up front, whatever the server announces.
constexpr qint64 kMaxReserveBytes = qint64(512) * 1024 * 1024;

// One manager for all bars, owned by the application: a finished or cancelled reply is
// released with deleteLater, so it may outlive the bar that made it.
QNetworkAccessManager *sharedManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

// The total after "/" of "Content-Range: bytes 0-99/1000", else Content-Length, else -1.
qint64 announcedLength(QNetworkReply *reply)
{
    const QByteArray range = reply->rawHeader("Content-Range");
    const qsizetype slash = range.lastIndexOf('/');
    if (slash >= 0) {
        bool ok = false;
        const qint64 total = range.mid(slash + 1).trimmed().toLongLong(&ok);
        if (ok && total >= 0)
            return total;
    }
    bool ok = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

} // namespace

DownloadBar::DownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                         QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_delegate(delegate)
    , m_idleTimer(new Timer(this))
    , m_timeoutMs(std::max(1, timeoutSeconds) * 1000)
{
    if (delegate)
        m_delegateLifetime = delegate->m_lifetime;
    connect(m_idleTimer, &Timer::timeout, this, [this] {
        QV_LOG("no data for %d s, giving up", m_timeoutMs / 1000);
        releaseReply();
        fail(tr("The request timed out."));
    });

    if (!HttpClient::isFetchable(url)) {
        QV_LOG("refused a download from a non-HTTP address (scheme \"%s\")", qPrintable(url.scheme()));
        // Reported like any failure: later, once the creator holds the bar.
        QMetaObject::invokeMethod(this, [this] { fail(tr("Unsupported URL")); }, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    // The body is kept byte for byte and the progress compares it with Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");

    m_reply = sharedManager()->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadBar::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadBar::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadBar::onFinished);
    restartIdleTimer();
}

DownloadBar::~DownloadBar()
{
    releaseReply();
}

void DownloadBar::stop()
{
    if (m_done)
        return;
    m_done = true;
    m_idleTimer->stop();
    releaseReply();
    m_body = QByteArray();
}

void DownloadBar::onMetaData()
{
    restartIdleTimer();
    m_expectedLength = announcedLength(m_reply);
    if (m_expectedLength > 0 && m_body.isEmpty())
        m_body.reserve(qsizetype(std::min(m_expectedLength, kMaxReserveBytes)));
}

void DownloadBar::onReadyRead()
{
    restartIdleTimer();
    const qint64 available = m_reply->bytesAvailable();
    if (available <= 0)
        return;
    // Read straight into the body so each chunk is copied once.
    const qsizetype before = m_body.size();
    m_body.resize(before + qsizetype(available));
    const qint64 read = m_reply->read(m_body.data() + before, available);
    m_body.resize(before + qsizetype(std::max<qint64>(read, 0)));

    if (m_expectedLength > 0)
        m_percent = double(m_body.size()) * 100.0 / double(m_expectedLength);
    if (delegateAlive())
        m_delegate->downloadBarUpdated(this, m_percent);
}

void DownloadBar::onFinished()
{
    if (m_done)
        return;
    m_idleTimer->stop();
    if (m_reply->bytesAvailable() > 0)
        m_body += m_reply->readAll();
    const HttpResponse response = HttpResponse::fromFinishedReply(m_reply, std::move(m_body));
    m_body = QByteArray();
    releaseReply();
    if (response.transportError) {
        QV_LOG("download failed: %s", qPrintable(response.errorString));
        fail(response.errorString);
        return;
    }
    m_done = true;
    if (delegateAlive())
        m_delegate->downloadBarFinished(this, response.body, response.status, m_expectedLength);
}

void DownloadBar::fail(const QString &error)
{
    if (m_done)
        return;
    m_done = true;
    m_idleTimer->stop();
    m_body = QByteArray();
    if (delegateAlive())
        m_delegate->downloadBarFailed(this, error);
}

// Detaches the reply so nothing more reaches this bar. It is deleted later, since this may
// run inside one of its own signals.
void DownloadBar::releaseReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

void DownloadBar::restartIdleTimer()
{
    m_idleTimer->start(m_timeoutMs, false);
}

bool DownloadBar::delegateAlive() const
{
    return m_delegate && !m_delegateLifetime.expired();
}

} // namespace platform
