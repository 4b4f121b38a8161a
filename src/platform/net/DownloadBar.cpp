#include "platform/net/DownloadBar.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/net/BoundedReplyBody.h"
#include "platform/net/ReplyResponse.h"
#include "platform/net/NetworkAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <cmath>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace platform {

namespace {

// Never reserve more than this up front, whatever the server announces.
constexpr qint64 kMaxReserveBytes = qint64(512) * 1024 * 1024;
// What Qt may hold of the answer before it waits for the bar to read it. Qt fetches more only
// once the bar has taken all it holds, so this is also what the network thread gets done while
// the bar writes the previous piece: 1 MB kept the two taking turns.
constexpr qint64 kReadBufferBytes = qint64(4) * 1024 * 1024;
// The system is asked to start writing a destination file to disk after each this much.
constexpr qint64 kWriteBackBytes = qint64(4) * 1024 * 1024;

// Qt's own inactivity timer only backs up the bar's, which runs on the platform's timers.
constexpr int kBackstopTimeoutMs = 5000;

} // namespace

DownloadBar *DownloadBar::start(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate, QObject *parent)
{
    return new DownloadBar(url, timeoutSeconds, delegate, parent);
}

DownloadBar::DownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                         QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_delegate(delegate)
    , m_delegateLifetime(lifetimeOf(delegate))
    , m_idleTimer(new Timer(this))
    , m_progressTimer(new Timer(this))
    , m_timeoutMs(std::max(1, timeoutSeconds) * 1000)
{
    connect(m_idleTimer, &Timer::timeout, this, &DownloadBar::onIdleTimeout);
    connect(m_progressTimer, &Timer::timeout, this, &DownloadBar::reportProgress);

    if (!NetworkAccess::isFetchable(url)) {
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
    request.setTransferTimeout(m_timeoutMs + kBackstopTimeoutMs);

    // The manager is the thread's, so a released reply (deleted later) may outlive the bar.
    m_reply = NetworkAccess::forCurrentThread()->get(request);
    // Each readyRead takes all there is: Qt holds back no more than this meanwhile.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadBar::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadBar::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadBar::onFinished);
    noteActivity();
    m_idleTimer->start(m_timeoutMs, false);
}

DownloadBar::~DownloadBar()
{
    releaseReply();
    removeDestination();
}

void DownloadBar::stop()
{
    if (m_done)
        return;
    m_done = true;
    m_idleTimer->stop();
    m_progressTimer->stop();
    releaseReply();
    m_body = QByteArray();
    removeDestination();
}

void DownloadBar::setDestinationFile(const QString &path)
{
    if (m_done || m_received > 0 || m_file)
        return;
    m_destination = path;
}

void DownloadBar::setMaximumLength(qint64 bytes)
{
    if (m_done || m_answered)
        return;
    m_maximumLength = std::max<qint64>(0, bytes);
}

void DownloadBar::onMetaData()
{
    noteActivity();
    if (m_answered || NetworkAccess::isRedirect(m_reply))
        return;
    m_answered = true;
    m_expectedLength = NetworkAccess::announcedLength(m_reply);
    m_contentType = QString::fromLatin1(m_reply->rawHeader("Content-Type")).trimmed();
    if (m_expectedLength > m_maximumLength) {
        failTooLarge(BoundedReplyBody::announcedTooLargeError(m_expectedLength, m_maximumLength));
        return;
    }
    if (delegateAlive()) {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QPointer<DownloadBar> self(this);
        const bool accepted = m_delegate->downloadBarShouldAccept(this, status, m_expectedLength);
        if (!self || m_done)
            return;
        if (!accepted) {
            QV_LOG("the delegate refused an answer of status %d, %lld bytes announced", status,
                   static_cast<long long>(m_expectedLength));
            m_refusedByDelegate = true;
            releaseReply();
            fail(tr("The download was refused."));
            return;
        }
    }
    if (!m_destination.isEmpty()) {
        if (!openDestination())
            return;
    } else if (m_expectedLength > 0 && m_body.isEmpty()) {
        m_body.reserve(qsizetype(std::min(m_expectedLength, kMaxReserveBytes)));
    }
}

bool DownloadBar::withinMaximum(qint64 available)
{
    if (available <= m_maximumLength - m_received)
        return true;
    failTooLarge(BoundedReplyBody::grewTooLargeError(m_maximumLength));
    return false;
}

void DownloadBar::failTooLarge(const QString &error)
{
    QV_LOG("aborted a download from %s: %s", qPrintable(m_url.host()), qPrintable(error));
    m_tooLarge = true;
    releaseReply();
    fail(error);
}

void DownloadBar::onReadyRead()
{
    noteActivity();
    if (m_reply->bytesAvailable() > 0 && takeAvailable())
        progressed();
}

// Takes all the reply holds into the file or the body; false when the bar failed instead.
bool DownloadBar::takeAvailable()
{
    const qint64 available = m_reply->bytesAvailable();
    if (!withinMaximum(available))
        return false;
    if (!m_destination.isEmpty()) {
        if (!appendToDestination(available))
            return false;
    } else {
        // Read straight into the body so each chunk is copied once.
        const qsizetype before = m_body.size();
        m_body.resize(before + qsizetype(available));
        const qint64 read = m_reply->read(m_body.data() + before, available);
        m_body.resize(before + qsizetype(std::max<qint64>(read, 0)));
        m_received = m_body.size();
    }
    if (m_expectedLength > 0)
        m_percent = double(m_received) * 100.0 / double(m_expectedLength);
    return true;
}

// The first piece and the one that completes the announced size are told at once; between them
// the delegate hears at most once per kProgressIntervalMs, since a screen shows no more.
void DownloadBar::progressed()
{
    const double now = Clock::shared().monotonicSeconds();
    const double due = m_reportedSeconds + kProgressIntervalMs / 1000.0;
    if (m_reportedLength < 0 || (m_expectedLength > 0 && m_received >= m_expectedLength) || now >= due) {
        reportProgress();
        return;
    }
    if (!m_progressTimer->isActive())
        m_progressTimer->start(int(std::ceil((due - now) * 1000.0 - 1e-6)), false);
}

// Tells the delegate of the bytes that came since it last heard, if any.
void DownloadBar::reportProgress()
{
    m_progressTimer->stop();
    if (m_done || m_received == m_reportedLength)
        return;
    m_reportedLength = m_received;
    m_reportedSeconds = Clock::shared().monotonicSeconds();
    if (delegateAlive())
        m_delegate->downloadBarUpdated(this, m_percent);
}

void DownloadBar::onFinished()
{
    if (m_done)
        return;
    m_idleTimer->stop();
    const bool toFile = !m_destination.isEmpty();
    if (m_reply->bytesAvailable() > 0 && !takeAvailable())
        return;
    const HttpResponse response = responseOfFinishedReply(m_reply, toFile ? QByteArray() : std::move(m_body));
    m_body = QByteArray();
    releaseReply();
    if (response.transportError) {
        QV_LOG("download failed: %s", qPrintable(response.errorString));
        fail(response.errorString);
        return;
    }
    if (toFile) {
        // An empty answer still leaves a file; the file is whole once it is closed.
        if (!openDestination())
            return;
        startWriteBack(true);
        m_file->close();
        if (m_file->error() != QFileDevice::NoError) {
            failToWrite(m_file->errorString());
            return;
        }
    }
    if (m_received != m_reportedLength) {
        // The delegate hears of the last bytes before the end.
        QPointer<DownloadBar> self(this);
        reportProgress();
        if (!self || m_done)
            return;
    }
    m_done = true;
    if (!delegateAlive()) {
        removeDestination();
        return;
    }
    if (toFile) {
        m_ownsDestination = false; // the delegate's now
        m_delegate->downloadBarFinishedIntoFile(this, m_destination, m_received, response.status, m_expectedLength);
    } else {
        m_delegate->downloadBarFinished(this, response.body, response.status, m_expectedLength);
    }
}

void DownloadBar::fail(const QString &error)
{
    if (m_done)
        return;
    m_done = true;
    m_idleTimer->stop();
    m_progressTimer->stop();
    m_body = QByteArray();
    removeDestination();
    if (delegateAlive())
        m_delegate->downloadBarFailed(this, error);
}

bool DownloadBar::openDestination()
{
    if (m_file)
        return true;
    m_ownsDestination = true;
    if (!QDir().mkpath(QFileInfo(m_destination).absolutePath())) {
        failToWrite(QStringLiteral("cannot create the folder of %1").arg(m_destination));
        return false;
    }
    auto file = std::make_unique<QFile>(m_destination);
    // Unbuffered: each chunk goes straight to the system, nothing waits in this process.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        failToWrite(file->errorString());
        return false;
    }
    m_file = std::move(file);
    return true;
}

// Moves what the reply holds to the file, taking all of it (up to kReadBufferBytes at a time)
// before writing, so that Qt fetches the next piece while this one is written. A reply that holds
// a single piece, as it usually does when each readyRead empties it, hands it over uncopied.
bool DownloadBar::appendToDestination(qint64 available)
{
    if (!openDestination())
        return false;
    while (available > 0) {
        const QByteArray piece = m_reply->read(std::min(available, kReadBufferBytes));
        if (piece.isEmpty())
            break;
        if (m_file->write(piece) != piece.size()) {
            failToWrite(m_file->errorString());
            return false;
        }
        m_received += piece.size();
        available -= piece.size();
    }
    startWriteBack(false);
    return true;
}

// Starts the disk writes of what the file holds without waiting for them, so that little is
// left for the sync that makes the file durable once it is whole.
void DownloadBar::startWriteBack(bool all)
{
#ifdef Q_OS_LINUX
    const qint64 pending = m_received - m_writeBackFrom;
    if (!m_file || pending <= 0 || (!all && pending < kWriteBackBytes))
        return;
    ::sync_file_range(m_file->handle(), m_writeBackFrom, pending, SYNC_FILE_RANGE_WRITE);
    m_writeBackFrom = m_received;
#else
    Q_UNUSED(all);
#endif
}

void DownloadBar::failToWrite(const QString &error)
{
    QV_LOG("cannot write the download to its file: %s", qPrintable(error));
    m_writeFailed = true;
    releaseReply();
    fail(error);
}

void DownloadBar::removeDestination()
{
    if (m_file)
        m_file->close();
    m_file.reset();
    if (m_ownsDestination) {
        m_ownsDestination = false;
        QFile::remove(m_destination);
    }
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

void DownloadBar::noteActivity()
{
    m_activitySeconds = Clock::shared().monotonicSeconds();
}

// The idle timer is not restarted for every piece of data: when it runs out, it looks at when data
// last came and waits again for the rest of the time-out.
void DownloadBar::onIdleTimeout()
{
    const double idleMs = (Clock::shared().monotonicSeconds() - m_activitySeconds) * 1000.0;
    if (idleMs + 0.5 < m_timeoutMs) {
        m_idleTimer->start(int(std::ceil(m_timeoutMs - idleMs)), false);
        return;
    }
    QV_LOG("no data for %d s, giving up", m_timeoutMs / 1000);
    releaseReply();
    fail(tr("The request timed out."));
}

bool DownloadBar::delegateAlive() const
{
    return m_delegate && !m_delegateLifetime.expired();
}

std::weak_ptr<const char> DownloadBar::lifetimeOf(const DownloadBarDelegate *delegate)
{
    if (!delegate)
        return {};
    return delegate->m_lifetime;
}

bool DownloadBarDelegate::downloadBarShouldAccept(DownloadBar *bar, int httpStatus, qint64 expectedLength)
{
    Q_UNUSED(bar);
    Q_UNUSED(httpStatus);
    Q_UNUSED(expectedLength);
    return true;
}

void DownloadBarDelegate::downloadBarFinishedIntoFile(DownloadBar *bar, const QString &file, qint64 receivedLength,
                                                      int httpStatus, qint64 expectedLength)
{
    Q_UNUSED(receivedLength);
    QFile::remove(file);
    downloadBarFinished(bar, QByteArray(), httpStatus, expectedLength);
}

} // namespace platform
