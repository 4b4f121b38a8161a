#pragma once

#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/QtFilmPlayer.h"
#include "support/Wait.h"

#include <memory>

namespace testsupport {

// Real film players (Qt Multimedia), as the program makes them, but giving up loading after a
// time the test sets, so that a test of the time-out waits seconds instead of the program's.
class RealFilmPlayerFactory : public platform::FilmPlayerFactory {
public:
    explicit RealFilmPlayerFactory(int loadTimeoutMs) : m_loadTimeoutMs(loadTimeoutMs) {}

    std::unique_ptr<platform::FilmPlayer> playerWithUrl(const QUrl &url) override
    {
        return std::make_unique<platform::QtFilmPlayer>(url, m_loadTimeoutMs);
    }

    static void install(int loadTimeoutMs)
    {
        platform::FilmPlayerFactory::install(std::make_unique<RealFilmPlayerFactory>(loadTimeoutMs));
    }

private:
    int m_loadTimeoutMs;
};

// The Qt Multimedia player of a screen's film, or nullptr.
inline platform::QtFilmPlayer *qtFilm(platform::FilmPlayer *film)
{
    return qobject_cast<platform::QtFilmPlayer *>(film);
}

} // namespace testsupport
