#pragma once

#include <QString>
#include <memory>

namespace platform {

class AudioPlayer;

// Makes the audio players. The real one plays through Qt Multimedia (QtAudioPlayerFactory, from
// the media plugin: MediaModule; without the plugin it makes none); tests install a double that
// plays on virtual time.
class AudioPlayerFactory {
public:
    virtual ~AudioPlayerFactory() = default;

    // A player for the local file, or nullptr when the file cannot be played.
    virtual std::unique_ptr<AudioPlayer> playerWithContentsOfFile(const QString &path) = 0;

    static AudioPlayerFactory &shared();
    // Replaces the shared factory; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<AudioPlayerFactory> factory);
};

} // namespace platform
