#include "platform/media/FilmPlayerFactory.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/media/MediaModule.h"
#include "platform/media/PendingFilmPlayer.h"

namespace platform {

namespace {
bool g_filmMade = false; // main thread only

std::unique_ptr<FilmPlayer> moduleFilm(const QUrl &url)
{
    g_filmMade = true;
    return MediaModule::shared().makeFilmPlayerFactory()->playerWithUrl(url);
}

// The media module's films. The first of a process is a PendingFilmPlayer: the screen asking
// for it shows at once, and the film is made once the module is loaded and warmed up (on a
// worker) and the screen drawn; its making starts Qt Multimedia (tens of milliseconds). Later
// ones cost little to make and are made at once.
class ModuleFilmPlayerFactory : public FilmPlayerFactory {
public:
    std::unique_ptr<FilmPlayer> playerWithUrl(const QUrl &url) override
    {
        if (g_filmMade && MediaModule::isPrepared())
            return moduleFilm(url);
        return std::make_unique<PendingFilmPlayer>(url, moduleFilm);
    }
};

ServiceSlot<FilmPlayerFactory> &slot()
{
    return ServiceSlot<FilmPlayerFactory>::of<ModuleFilmPlayerFactory>();
}
} // namespace

FilmPlayerFactory &FilmPlayerFactory::shared()
{
    return slot().get();
}

void FilmPlayerFactory::install(std::unique_ptr<FilmPlayerFactory> factory)
{
    slot().install(std::move(factory));
}

} // namespace platform
