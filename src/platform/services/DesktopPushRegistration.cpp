#include "platform/services/DesktopPushRegistration.h"

#include <QCoreApplication>

namespace platform {

QString DesktopPushRegistration::notSupportedMessage()
{
    return QStringLiteral("Remote notifications are not supported on this platform.");
}

void DesktopPushRegistration::registerForRemoteNotifications(int typesMask, TokenHandler onToken,
                                                             FailureHandler onFail)
{
    Q_UNUSED(typesMask);
    Q_UNUSED(onToken);
    QCoreApplication *application = QCoreApplication::instance();
    if (!onFail || !application)
        return;
    // Queued on the application object: the answer comes on the main thread's next turn, also
    // when asked from a background thread.
    QMetaObject::invokeMethod(
        application, [onFail = std::move(onFail)] { onFail(NotSupportedError, notSupportedMessage()); },
        Qt::QueuedConnection);
}

} // namespace platform
