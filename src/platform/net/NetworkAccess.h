#pragma once

#include <QNetworkAccessManager>
#include <QString>

class QNetworkReply;

namespace platform {

// The one network policy of the application, applied to every request its manager makes:
// - only http and https addresses with a host are fetched; any other request fails at once
//   with ProtocolUnknownError and reads nothing (no file:, data: or qrc: reads);
// - redirects are followed only within the same scheme, host and port, so headers such as the
//   session token never reach another origin (a request may still ask for no redirects at all);
// - a request that sets no transfer time-out fails after kDefaultTransferTimeoutMs without data;
// - a request without a User-Agent says "Quorvane/<version>".
//
// A QNetworkAccessManager belongs to one thread: use forCurrentThread() rather than making one.
class NetworkAccess : public QNetworkAccessManager {
    Q_OBJECT
public:
    static constexpr int kDefaultTransferTimeoutMs = 60 * 1000;

    explicit NetworkAccess(QObject *parent = nullptr);
    ~NetworkAccess() override;

    // The calling thread's shared manager, made on first use. The main thread's is owned by
    // the application object; another thread's is deleted when that thread ends.
    static NetworkAccess *forCurrentThread();
    // Lets the main thread's manager go while the event loop can still finish its replies and its
    // connection thread; called once the application loop has ended. Later requests get a new one.
    static void releaseMainThreadManager();

    // Only http and https addresses with a host.
    static bool isFetchable(const QUrl &url);
    static QByteArray userAgent();
    // The total after "/" of "Content-Range: bytes 0-99/1000", else Content-Length, else -1.
    static qint64 announcedLength(const QNetworkReply *reply);
    // The headers the reply shows now are those of a redirect, which the manager follows or
    // refuses (an error then ends the reply): the answer itself is still to come.
    static bool isRedirect(const QNetworkReply *reply);

    // Requests this manager has made (refused ones included).
    quint64 requestCount() const { return m_requests; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    quint64 m_requests = 0;
};

} // namespace platform
