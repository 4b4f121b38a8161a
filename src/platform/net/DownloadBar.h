#pragma once

#include "platform/net/DownloadBarDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <memory>

class QNetworkReply;

namespace platform {

class Timer;

// Fetches one http(s) address into memory, bypassing every cache, and tells its delegate about
// progress, the whole answer, or a failure. It starts as soon as it is made. stop() cancels with
// no callback after it. The HTTP status is handed over, not judged.
class DownloadBar : public QObject {
    Q_OBJECT
public:
    DownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                QObject *parent = nullptr);
    ~DownloadBar() override;

    void stop();

    QUrl url() const { return m_url; }
    bool isRunning() const { return !m_done; }
    // -1 until the answer announces a size.
    qint64 expectedLength() const { return m_expectedLength; }
    qint64 receivedLength() const { return m_body.size(); }
    double percentComplete() const { return m_percent; }

private:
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
    qint64 m_expectedLength = -1;
    double m_percent = 0.0;
    bool m_done = false;
};

} // namespace platform
