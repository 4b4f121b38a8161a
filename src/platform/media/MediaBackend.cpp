#include "platform/media/MediaBackend.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void pinMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("gstreamer"));
}

} // namespace platform
