#include "platform/media/FilmPlayerFactory.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/media/QtFilmPlayer.h"

namespace platform {

namespace {
class QtFilmPlayerFactory : public FilmPlayerFactory {
public:
    std::unique_ptr<FilmPlayer> playerWithUrl(const QUrl &url) override { return std::make_unique<QtFilmPlayer>(url); }
};
} // namespace

FilmPlayerFactory &FilmPlayerFactory::shared()
{
    return ServiceSlot<FilmPlayerFactory>::of<QtFilmPlayerFactory>().get();
}

void FilmPlayerFactory::install(std::unique_ptr<FilmPlayerFactory> factory)
{
    ServiceSlot<FilmPlayerFactory>::of<QtFilmPlayerFactory>().install(std::move(factory));
}

} // namespace platform
