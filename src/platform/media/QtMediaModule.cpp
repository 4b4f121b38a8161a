#include "platform/media/QtMediaModule.h"

#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/GstAudioPlayerFactory.h"
#include "platform/media/QtFilmPlayer.h"
#include "platform/media/SystemAudioRouteSource.h"

namespace platform {

namespace {
class QtFilmPlayerFactory : public FilmPlayerFactory {
public:
    std::unique_ptr<FilmPlayer> playerWithUrl(const QUrl &url) override { return std::make_unique<QtFilmPlayer>(url); }
};
} // namespace

std::unique_ptr<AudioPlayerFactory> QtMediaModule::makeAudioPlayerFactory() const
{
    return std::make_unique<GstAudioPlayerFactory>();
}

std::unique_ptr<FilmPlayerFactory> QtMediaModule::makeFilmPlayerFactory() const
{
    return std::make_unique<QtFilmPlayerFactory>();
}

std::unique_ptr<AudioRouteSource> QtMediaModule::makeAudioRouteSource() const
{
    return std::make_unique<SystemAudioRouteSource>();
}

const MediaModule &qtMediaModule()
{
    static const QtMediaModule module;
    return module;
}

} // namespace platform
