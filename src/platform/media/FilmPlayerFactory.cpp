#include "platform/media/FilmPlayerFactory.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/media/MediaModule.h"
#include "platform/media/PendingFilmPlayer.h"

namespace platform {

namespace {
std::unique_ptr<FilmPlayer> moduleFilm(const QUrl &url)
{
    return MediaModule::shared().makeFilmPlayerFactory()->playerWithUrl(url);
}

// The media module's films. Until the module is prepared (loaded and warmed up on a worker) a
// film is a PendingFilmPlayer, so that the screen asking for it shows at once, without waiting
// on the main thread for the plugin and the media framework to load.
class ModuleFilmPlayerFactory : public FilmPlayerFactory {
public:
    std::unique_ptr<FilmPlayer> playerWithUrl(const QUrl &url) override
    {
        if (MediaModule::isPrepared())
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
