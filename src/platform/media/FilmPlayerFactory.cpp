/*
 * Keeps the shared film player factory in a ServiceSlot whose real instance makes a QtFilmPlayer
 * for each URL.
 */
#include "platform/media/FilmPlayerFactory.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/media/QtFilmPlayer.h"

namespace platform {

namespace {
class QtFilmPlayerFactory : public FilmPlayerFactory {
public:
    // A new player on every call, owned by the caller.
    std::unique_ptr<FilmPlayer> playerWithUrl(const QUrl &url) override { return std::make_unique<QtFilmPlayer>(url); }
};

ServiceSlot<FilmPlayerFactory> &slot()
{
    return ServiceSlot<FilmPlayerFactory>::of<QtFilmPlayerFactory>();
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
