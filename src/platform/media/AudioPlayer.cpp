#include "platform/media/AudioPlayer.h"

namespace platform {

void AudioPlayer::notifyFinished(bool successfully)
{
    // A copy: the handler may destroy the player, and its own std::function with it.
    const FinishHandler handler = m_finishHandler;
    if (handler)
        handler(*this, successfully);
}

} // namespace platform
