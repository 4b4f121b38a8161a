#pragma once

#include "platform/services/PushRegistration.h"

namespace platform {

// The desktop has no remote-notification service: every registration fails with
// NotSupportedError, reported on the main thread's next turn as the platform would.
class DesktopPushRegistration : public PushRegistration {
public:
    static QString notSupportedMessage();

    void registerForRemoteNotifications(int typesMask, TokenHandler onToken, FailureHandler onFail) override;
};

} // namespace platform
