/*
 * Caps a reply's body in memory. The Content-Length check on new headers and the size check on
 * each readyRead both call refuse, which records the error, drops the body and aborts the reply.
 * takeBody drains what is left and hands the body over once.
 */
#include "platform/net/BoundedReplyBody.h"

#include "platform/foundation/Log.h"
#include "platform/net/NetworkAccess.h"

#include <QNetworkReply>

namespace platform {

BoundedReplyBody::BoundedReplyBody(QNetworkReply *reply, qint64 maximumBytes)
    : QObject(reply)
    , m_reply(reply)
    , m_maximum(std::max<qint64>(0, maximumBytes))
{
    // Keeps Qt from buffering more than kReadBufferBytes unread, so memory stays near the bound
    // plus this.
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedReplyBody::checkAnnounced);
    connect(reply, &QNetworkReply::readyRead, this, &BoundedReplyBody::readAvailable);
}

QByteArray BoundedReplyBody::takeBody()
{
    readAvailable();
    if (tooLarge())
        return {};
    return std::exchange(m_body, QByteArray());
}

QString BoundedReplyBody::announcedTooLargeError(qint64 announced, qint64 maximumBytes)
{
    return tr("The server announced an answer of %1 bytes, more than the %2 bytes allowed.")
        .arg(announced)
        .arg(maximumBytes);
}

QString BoundedReplyBody::grewTooLargeError(qint64 maximumBytes)
{
    return tr("The server's answer grew past the %1 bytes allowed.").arg(maximumBytes);
}

void BoundedReplyBody::checkAnnounced()
{
    // The headers of a redirect describe that hop, not the answer that follows.
    if (NetworkAccess::isRedirect(m_reply))
        return;
    bool ok = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok && announced > m_maximum)
        refuse(announcedTooLargeError(announced, m_maximum));
}

void BoundedReplyBody::readAvailable()
{
    if (tooLarge())
        return;
    const qint64 available = m_reply->bytesAvailable();
    if (available <= 0)
        return;
    // Compared with what is still allowed, so the sum cannot overflow; e.g. with maximum 100 and a
    // body of 90, 11 more bytes refuse and 10 are taken.
    if (available > m_maximum - qint64(m_body.size())) {
        refuse(grewTooLargeError(m_maximum));
        return;
    }
    m_body += m_reply->read(available);
}

void BoundedReplyBody::refuse(const QString &error)
{
    QV_LOG("aborted an answer from %s: %s", qPrintable(m_reply->url().host()), qPrintable(error));
    m_error = error;
    m_body = QByteArray();
    if (m_reply->isRunning())
        m_reply->abort();
}

} // namespace platform
