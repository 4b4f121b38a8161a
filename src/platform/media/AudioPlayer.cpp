#include "platform/media/AudioPlayer.h"

namespace platform {

void AudioPlayer::notifyLoaded(bool ready)
{
    if (m_loadState != LoadState::Loading)
        return;
    m_loadState = ready ? LoadState::Ready : LoadState::Failed;
    // A copy: the handler may destroy the player, and its own std::function with it.
    const LoadHandler handler = m_loadHandler;
    if (handler)
        handler(*this, ready);
}

void AudioPlayer::notifyLoadedLater(bool ready)
{
    QMetaObject::invokeMethod(this, [this, ready] { notifyLoaded(ready); }, Qt::QueuedConnection);
}

void AudioPlayer::notifyFinished(bool successfully)
{
    // A copy: the handler may destroy the player, and its own std::function with it.
    const FinishHandler handler = m_finishHandler;
    if (handler)
        handler(*this, successfully);
}

} // namespace platform
