/*
 * Logs the session's category and activation and reports success, since there is nothing to
 * configure.
 */
#include "platform/media/AudioSession.h"

#include "platform/foundation/Log.h"

namespace platform {

AudioSession &AudioSession::sharedInstance()
{
    // A function-local static, made on first use and destroyed at exit.
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(Category)
{
    QV_LOG("audio session category: playback (nothing to set on this platform)");
    return true;
}

bool AudioSession::setActive(bool active)
{
    QV_LOG("audio session %s (nothing to do on this platform)", active ? "active" : "inactive");
    return true;
}

} // namespace platform
