#pragma once

#include "platform/net/DownloadBarDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QFile;
class QNetworkReply;

namespace platform {

class Timer;

// Fetches one http(s) address, bypassing every cache, and tells its delegate about progress, the
// whole answer, or a failure. It starts as soon as it is made. stop() cancels with no callback
// after it. The HTTP status is handed over, not judged.
//
// Progress is told for the first piece of the body at once, then at most once per
// kProgressIntervalMs (bytes that come in between are told when the interval ends), for the piece
// that completes the announced size at once, and for any bytes not yet told before the answer is
// handed over: the delegate always hears the final figure.
//
// The body is kept in memory unless setDestinationFile() names a file: then each chunk is
// appended to that file as it arrives, and the delegate gets the file instead of the body.
// Until it is handed over the file is the bar's: a failure, stop() or the bar's end removes it.
//
// An answer longer than maximumLength() (announced, or growing past it while it arrives) is
// aborted at once and reported as a failure, and so is one the delegate refuses when its
// headers arrive (DownloadBarDelegate::downloadBarShouldAccept).
//
// Requests go through the thread's NetworkAccess.
class DownloadBar : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaximumLength = qint64(500) * 1024 * 1024;
    // About two frames: progress more often than this would only be drawn over.
    static constexpr int kProgressIntervalMs = 40;

    // A bar owned by `parent`; it starts at once.
    static DownloadBar *start(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                              QObject *parent);

    DownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate, QObject *parent = nullptr);
    ~DownloadBar() override;

    void stop();

    // Call right after construction, before the event loop runs again. The file (and its
    // folders) is made when the answer arrives, and anything already there is overwritten.
    void setDestinationFile(const QString &path);
    QString destinationFile() const { return m_destination; }
    // The bar failed because its destination file could not be written.
    bool writeFailed() const { return m_writeFailed; }

    // Call right after construction, like setDestinationFile(); bytes of the whole answer.
    void setMaximumLength(qint64 bytes);
    qint64 maximumLength() const { return m_maximumLength; }
    // The bar failed because the answer announced, or brought, more than maximumLength().
    bool tooLarge() const { return m_tooLarge; }
    // The bar failed because its delegate refused the answer when its headers arrived.
    bool refusedByDelegate() const { return m_refusedByDelegate; }

    QUrl url() const { return m_url; }
    bool isRunning() const { return !m_done; }
    // The answer's Content-Type as sent ("text/html; charset=utf-8"); empty until its headers
    // arrive, or when it has none.
    QString contentType() const { return m_contentType; }
    // -1 until the answer announces a size.
    qint64 expectedLength() const { return m_expectedLength; }
    qint64 receivedLength() const { return m_received; }
    double percentComplete() const { return m_percent; }

private:
    // Expires with the delegate.
    static std::weak_ptr<const char> lifetimeOf(const DownloadBarDelegate *delegate);

    bool openDestination();
    bool appendToDestination(qint64 available);
    void startWriteBack(bool all);
    void failToWrite(const QString &error);
    bool withinMaximum(qint64 available);
    void failTooLarge(const QString &error);
    void removeDestination();
    void onMetaData();
    void onReadyRead();
    bool takeAvailable();
    void onFinished();
    void progressed();
    void reportProgress();
    void fail(const QString &error);
    void releaseReply();
    bool delegateAlive() const;

    QUrl m_url;
    DownloadBarDelegate *m_delegate;
    std::weak_ptr<const char> m_delegateLifetime;
    QNetworkReply *m_reply = nullptr;
    void noteActivity();
    void onIdleTimeout();

    Timer *m_idleTimer;
    Timer *m_progressTimer; // tells the delegate of bytes held back by kProgressIntervalMs
    int m_timeoutMs;
    double m_activitySeconds = 0; // when the reply last brought something
    QByteArray m_body;
    QString m_destination;
    std::unique_ptr<QFile> m_file;
    bool m_ownsDestination = false; // a file of ours may be at m_destination
    bool m_writeFailed = false;
    qint64 m_maximumLength = kDefaultMaximumLength;
    bool m_answered = false; // the answer's headers arrived
    bool m_tooLarge = false;
    bool m_refusedByDelegate = false;
    qint64 m_received = 0;
    qint64 m_writeBackFrom = 0; // bytes of the file whose disk writes were started
    qint64 m_expectedLength = -1;
    QString m_contentType;
    double m_percent = 0.0;
    qint64 m_reportedLength = -1; // bytes the delegate was last told of; -1 before the first
    double m_reportedSeconds = 0;
    bool m_done = false;
};

} // namespace platform
