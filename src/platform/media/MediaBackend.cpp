/*
 * Sets up the media stack for the whole process: it pins the backend Qt Multimedia picks through
 * the environment, and starts GStreamer once on a background worker.
 */
#include "platform/media/MediaBackend.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <gst/gst.h>

namespace platform {

void pinMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("gstreamer"));
}

void startMediaBackendInBackground()
{
    static std::atomic<bool> started{false};
    // The exchange checks and sets in one step, so only the first caller, even among concurrent
    // ones, schedules the start.
    if (started.exchange(true))
        return;
    Dispatch::background([] {
        // One that cannot start makes each player fail on its own.
        GError *error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            QV_LOG("GStreamer does not start: %s", error ? error->message : "");
            g_clear_error(&error);
        }
    });
}

} // namespace platform
