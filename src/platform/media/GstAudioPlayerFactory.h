#pragma once

#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/GstAudioPlayer.h"

namespace platform {

// Makes GstAudioPlayer objects; a file that has not loaded within `loadTimeoutMs` fails.
class GstAudioPlayerFactory : public AudioPlayerFactory {
public:
    explicit GstAudioPlayerFactory(int loadTimeoutMs = GstAudioPlayer::kLoadTimeoutMs)
        : m_loadTimeoutMs(loadTimeoutMs)
    {
    }

    std::unique_ptr<AudioPlayer> playerWithContentsOfFile(const QString &path) override
    {
        return GstAudioPlayer::load(path, m_loadTimeoutMs);
    }

private:
    int m_loadTimeoutMs;
};

} // namespace platform
