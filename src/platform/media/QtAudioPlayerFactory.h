#pragma once

#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/QtAudioPlayer.h"

namespace platform {

// Makes QtAudioPlayer objects; a file that has not loaded within `loadTimeoutMs` fails.
class QtAudioPlayerFactory : public AudioPlayerFactory {
public:
    explicit QtAudioPlayerFactory(int loadTimeoutMs = QtAudioPlayer::kLoadTimeoutMs)
        : m_loadTimeoutMs(loadTimeoutMs)
    {
    }

    std::unique_ptr<AudioPlayer> playerWithContentsOfFile(const QString &path) override;

private:
    int m_loadTimeoutMs;
};

} // namespace platform
