#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

namespace platform {

// Collects the body of one reply in memory, never more than a bound: an answer that announces
// a longer Content-Length, or grows past the bound while it arrives, aborts the reply at once
// (what was already read is dropped). Made as a child of the reply, right after the request
// was sent, so it lives and dies with it; nothing is buffered beyond the bound and the
// reply's own small read buffer.
class BoundedReplyBody : public QObject {
    Q_OBJECT
public:
    // Qt keeps at most this much of a reply's data waiting to be read.
    static constexpr qint64 kReadBufferBytes = qint64(1) * 1024 * 1024;

    BoundedReplyBody(QNetworkReply *reply, qint64 maximumBytes);

    // The reply was aborted because its answer was longer than the bound.
    bool tooLarge() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    // The whole body, once the reply has finished; empty when it was too large.
    QByteArray takeBody();

    static QString announcedTooLargeError(qint64 announced, qint64 maximumBytes);
    static QString grewTooLargeError(qint64 maximumBytes);

private:
    void checkAnnounced();
    void readAvailable();
    void refuse(const QString &error);

    QNetworkReply *m_reply;
    qint64 m_maximum;
    QByteArray m_body;
    QString m_error;
};

} // namespace platform
