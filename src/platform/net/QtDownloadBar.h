#pragma once

#include "platform/net/DownloadBar.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QFile;
class QNetworkReply;

namespace platform {

class Timer;

// The download bar over Qt Network: requests go through the thread's NetworkAccess.
class QtDownloadBar : public DownloadBar {
    Q_OBJECT
public:
    QtDownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                  QObject *parent = nullptr);
    ~QtDownloadBar() override;

    void stop() override;
    void setDestinationFile(const QString &path) override;
    QString destinationFile() const override { return m_destination; }
    bool writeFailed() const override { return m_writeFailed; }
    void setMaximumLength(qint64 bytes) override;
    qint64 maximumLength() const override { return m_maximumLength; }
    bool tooLarge() const override { return m_tooLarge; }
    bool refusedByDelegate() const override { return m_refusedByDelegate; }
    QUrl url() const override { return m_url; }
    bool isRunning() const override { return !m_done; }
    QString contentType() const override { return m_contentType; }
    qint64 expectedLength() const override { return m_expectedLength; }
    qint64 receivedLength() const override { return m_received; }
    double percentComplete() const override { return m_percent; }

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
