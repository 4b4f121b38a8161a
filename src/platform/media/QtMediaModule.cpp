#include "platform/media/QtMediaModule.h"

#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/QtAudioPlayerFactory.h"
#include "platform/media/QtFilmPlayer.h"
#include "platform/media/SystemAudioRouteSource.h"

namespace platform {

namespace {
class QtFilmPlayerFactory : public FilmPlayerFactory {
public:
    std::unique_ptr<FilmPlayer> playerWithUrl(const QUrl &url) override { return std::make_unique<QtFilmPlayer>(url); }
};

class QtMediaModule : public MediaModule {
public:
    std::unique_ptr<AudioPlayerFactory> makeAudioPlayerFactory() const override
    {
        return std::make_unique<QtAudioPlayerFactory>();
    }
    std::unique_ptr<FilmPlayerFactory> makeFilmPlayerFactory() const override
    {
        return std::make_unique<QtFilmPlayerFactory>();
    }
    std::unique_ptr<AudioRouteSource> makeAudioRouteSource() const override
    {
        return std::make_unique<SystemAudioRouteSource>();
    }
};
} // namespace

const MediaModule &qtMediaModule()
{
    static const QtMediaModule module;
    return module;
}

} // namespace platform
