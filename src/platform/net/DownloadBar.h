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
// The body is kept in memory unless setDestinationFile() names a file: then each chunk is
// appended to that file as it arrives, and the delegate gets the file instead of the body.
// Until it is handed over the file is the bar's: a failure, stop() or the bar's end removes it.
//
// An answer longer than maximumLength() (announced, or growing past it while it arrives) is
// aborted at once and reported as a failure, and so is one the delegate refuses when its
// headers arrive (DownloadBarDelegate::downloadBarShouldAccept). Requests go through the
// thread's NetworkAccess.
class DownloadBar : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaximumLength = qint64(500) * 1024 * 1024;

    DownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                QObject *parent = nullptr);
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
    // -1 until the answer announces a size.
    qint64 expectedLength() const { return m_expectedLength; }
    qint64 receivedLength() const { return m_received; }
    double percentComplete() const { return m_percent; }

private:
    bool openDestination();
    bool appendToDestination(qint64 available);
    void startWriteBack(bool all);
    void failToWrite(const QString &error);
    bool withinMaximum(qint64 available);
    void failTooLarge(const QString &error);
    void removeDestination();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(const QString &error);
    void releaseReply();
    bool delegateAlive() const;

    QUrl m_url;
    DownloadBarDelegate *m_delegate;
    std::weak_ptr<const char> m_delegateLifetime;
    QNetworkReply *m_reply = nullptr;
    void restartIdleTimer();

    Timer *m_idleTimer;
    int m_timeoutMs;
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
    double m_percent = 0.0;
    bool m_done = false;
};

} // namespace platform
