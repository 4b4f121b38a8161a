#pragma once

#include "platform/services/PushRegistration.h"

#include <QList>
#include <QMutex>

namespace platform {

// Test double: keeps the requests; the test answers the last one with a token or a failure.
class RecordingPushRegistration : public PushRegistration {
public:
    void registerForRemoteNotifications(int typesMask, TokenHandler onToken, FailureHandler onFail) override;

    QList<int> requestedTypes() const;
    // Answer the latest request (synchronously, on the calling thread). False when none is open.
    bool deliverToken(const QByteArray &token);
    bool fail(int code, const QString &message);

private:
    mutable QMutex m_mutex;
    QList<int> m_types;
    TokenHandler m_onToken;
    FailureHandler m_onFail;
};

} // namespace platform
