#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Registration for remote notifications. Exactly one of the two callbacks is called, later, on
// the main thread.
class PushRegistration {
public:
    enum Type { Badge = 1, Sound = 2, Alert = 4 };
    // The error code the platform reports where remote notifications are not available.
    static constexpr int NotSupportedError = 3010;

    using TokenHandler = std::function<void(const QByteArray &token)>;
    using FailureHandler = std::function<void(int code, const QString &message)>;

    virtual ~PushRegistration() = default;

    virtual void registerForRemoteNotifications(int typesMask, TokenHandler onToken, FailureHandler onFail) = 0;

    static PushRegistration &shared();
    static void install(std::unique_ptr<PushRegistration> registration);
};

} // namespace platform
