#pragma once

#include <QUrl>
#include <memory>

namespace platform {

class FilmPlayer;

// Makes the film players. The real one streams through Qt Multimedia (QtFilmPlayer); tests
// install a double that plays on virtual time.
class FilmPlayerFactory {
public:
    virtual ~FilmPlayerFactory() = default;

    // A player for the address; it starts loading at prepareToPlay() or play(). Never null:
    // an address that cannot be played ends in a finish with an error.
    virtual std::unique_ptr<FilmPlayer> playerWithUrl(const QUrl &url) = 0;

    static FilmPlayerFactory &shared();
    // Replaces the shared factory; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<FilmPlayerFactory> factory);
};

} // namespace platform
