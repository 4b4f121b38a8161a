#pragma once

#include "platform/net/HttpClient.h"

#include <QList>
#include <QPointer>

class QNetworkReply;

namespace platform {

// The HTTP client over Qt Network: requests go through the thread's NetworkAccess (its
// redirect, scheme and time-out policy).
class QtHttpClient : public HttpClient {
    Q_OBJECT
public:
    explicit QtHttpClient(const QUrl &baseUrl = {}, QObject *parent = nullptr);
    ~QtHttpClient() override;

protected:
    void transfer(Method method, const QUrl &url, const QByteArray &body, bool hasForm, Callback cb) override;

private:
    // Replies under way; aborted when the client goes.
    QList<QPointer<QNetworkReply>> m_replies;
};

} // namespace platform
