#pragma once

#include <QString>
#include <memory>

namespace platform {

class AudioPlayer;

// Makes the audio players. The real one plays on GStreamer (GstAudioPlayerFactory); tests
// install a double that loads and plays on virtual time.
class AudioPlayerFactory {
public:
    virtual ~AudioPlayerFactory() = default;

    // A player for the local file, at once and never nullptr: it is loading, and tells later
    // whether the file can be played (AudioPlayer::LoadHandler).
    virtual std::unique_ptr<AudioPlayer> playerWithContentsOfFile(const QString &path) = 0;

    static AudioPlayerFactory &shared();
    // Replaces the shared factory; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<AudioPlayerFactory> factory);
};

} // namespace platform
