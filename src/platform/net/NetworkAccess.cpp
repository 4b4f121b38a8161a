/*
 * Applies the application's network policy inside the manager's createRequest(), which each
 * request made through a NetworkAccess passes. Addresses that are not fetchable get a
 * RefusedReply. Other requests are copied with the redirect policy, time-out and User-Agent fixed,
 * then passed on. forCurrentThread() keeps one manager per thread. The main thread's manager
 * belongs to the application object and can be released early by releaseMainThreadManager().
 * announcedLength() and isRedirect() read reply headers for callers.
 */
#include "platform/net/NetworkAccess.h"

#include "platform/net/HttpClient.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>

namespace platform {

namespace {

// What a refused request gets: an error that is reported on a later turn of the loop, as a
// network failure would be, and no data.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        // Open and unbuffered, so readers see a device that yields nothing: bytesAvailable() is 0
        // and readData() gives -1.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        const QString error = tr("Protocol \"%1\" is unknown").arg(request.url().scheme());
        setError(ProtocolUnknownError, error);
        setFinished(true);
        // Error and finished state are set at once, but the signals are queued so that a caller
        // connecting after createRequest() returns still receives them.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit errorOccurred(ProtocolUnknownError);
                emit finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

QThreadStorage<NetworkAccess *> &otherThreads()
{
    static QThreadStorage<NetworkAccess *> managers;
    return managers;
}

} // namespace

NetworkAccess::NetworkAccess(QObject *parent)
    : QNetworkAccessManager(parent)
{
    setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    setTransferTimeout(kDefaultTransferTimeoutMs);
}

NetworkAccess::~NetworkAccess() = default;

namespace {
QPointer<NetworkAccess> &mainThreadManager()
{
    static QPointer<NetworkAccess> manager;
    return manager;
}
} // namespace

NetworkAccess *NetworkAccess::forCurrentThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object every thread, the main one included, uses thread storage.
    if (app && QThread::currentThread() == app->thread()) {
        QPointer<NetworkAccess> &main = mainThreadManager();
        // QPointer turns null when the manager is deleted, so after releaseMainThreadManager() the
        // next call makes a fresh one.
        if (!main)
            main = new NetworkAccess(app);
        return main;
    }
    // Deleted by QThreadStorage as the thread ends, after its pending deletions have run.
    QThreadStorage<NetworkAccess *> &storage = otherThreads();
    if (!storage.hasLocalData())
        storage.setLocalData(new NetworkAccess);
    return storage.localData();
}

void NetworkAccess::releaseMainThreadManager()
{
    // Deleted as the application object's child, the manager would go after the event loop is gone,
    // leaving its connection thread's clean-up undone.
    delete mainThreadManager().data();
    // Deferred deletions pending now run at once, and one more pass of the loop lets other queued
    // work finish.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool NetworkAccess::isFetchable(const QUrl &url)
{
    return HttpClient::isFetchable(url);
}

QByteArray NetworkAccess::userAgent()
{
    return "Quorvane/" + Bundle::version().toUtf8();
}

qint64 NetworkAccess::announcedLength(const QNetworkReply *reply)
{
    // Content-Range comes first because a partial answer's Content-Length counts only the range:
    // "bytes 0-99/1000" gives 1000, while a "*" total fails to parse and falls back to
    // Content-Length.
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
    // A missing, unreadable or negative Content-Length gives -1.
    return ok && length >= 0 ? length : -1;
}

bool NetworkAccess::isRedirect(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool followed = reply->request().attribute(QNetworkRequest::RedirectPolicyAttribute).toInt()
        != QNetworkRequest::ManualRedirectPolicy;
    // Under the manual policy a 3xx is the answer itself, so it counts as a redirect only when the
    // request's policy follows redirects.
    return followed && status >= 300 && status < 400 && reply->hasRawHeader("Location");
}

QNetworkReply *NetworkAccess::createRequest(Operation op, const QNetworkRequest &original,
                                            QIODevice *outgoingData)
{
    // Counted before the check, so refused requests are included.
    ++m_requests;
    if (!isFetchable(original.url())) {
        QV_LOG("refused a request to a non-HTTP address (scheme \"%s\")", qPrintable(original.url().scheme()));
        return new RefusedReply(op, original, this);
    }

    QNetworkRequest request(original);
    // Not following redirects at all is as safe; anything looser is not.
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    // An unset policy, or any policy but manual, becomes same-origin, even one that asked for a
    // looser policy.
    if (!policy.isValid() || policy.toInt() != QNetworkRequest::ManualRedirectPolicy)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // A time-out of 0 or less becomes the 60-second default.
    if (request.transferTimeout() <= 0)
        request.setTransferTimeout(kDefaultTransferTimeoutMs);
    if (!request.hasRawHeader("User-Agent"))
        request.setRawHeader("User-Agent", userAgent());
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}

} // namespace platform
