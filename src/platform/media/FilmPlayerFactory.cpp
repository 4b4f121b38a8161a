#include "platform/media/FilmPlayerFactory.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/media/MediaModule.h"

namespace platform {

namespace {
ServiceSlot<FilmPlayerFactory> &slot()
{
    static auto *slot = new ServiceSlot<FilmPlayerFactory>([] { return MediaModule::shared().makeFilmPlayerFactory(); });
    return *slot;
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
