/*
 * Each file goes to QtAudioPlayer::load with this factory's load time-out.
 */
#include "platform/media/QtAudioPlayerFactory.h"

namespace platform {

std::unique_ptr<AudioPlayer> QtAudioPlayerFactory::playerWithContentsOfFile(const QString &path)
{
    return QtAudioPlayer::load(path, m_loadTimeoutMs);
}

} // namespace platform
