/*
 * Keeps the callbacks of the latest registration and lets a test fire one of them, at most once.
 */
#include "support/RecordingPushRegistration.h"

namespace platform {

void RecordingPushRegistration::registerForRemoteNotifications(int typesMask, TokenHandler onToken,
                                                               FailureHandler onFail)
{
    QMutexLocker lock(&m_mutex);
    m_types.append(typesMask);
    // A new request replaces the earlier callbacks, so only the latest registration can be
    // answered.
    m_onToken = std::move(onToken);
    m_onFail = std::move(onFail);
}

QList<int> RecordingPushRegistration::requestedTypes() const
{
    QMutexLocker lock(&m_mutex);
    return m_types;
}

bool RecordingPushRegistration::deliverToken(const QByteArray &token)
{
    TokenHandler handler;
    {
        QMutexLocker lock(&m_mutex);
        // Both handlers are cleared under the lock but called after it is released, so a handler
        // that registers again does not block on the mutex. Clearing the failure handler means the
        // request is answered only once.
        handler = std::exchange(m_onToken, nullptr);
        m_onFail = nullptr;
    }
    if (!handler)
        return false;
    handler(token);
    return true;
}

bool RecordingPushRegistration::fail(int code, const QString &message)
{
    FailureHandler handler;
    {
        QMutexLocker lock(&m_mutex);
        handler = std::exchange(m_onFail, nullptr);
        m_onToken = nullptr;
    }
    // False when no request is open, including after deliverToken has answered it.
    if (!handler)
        return false;
    handler(code, message);
    return true;
}

} // namespace platform
