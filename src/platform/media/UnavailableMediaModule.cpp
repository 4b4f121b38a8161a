#include "platform/media/UnavailableMediaModule.h"

#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/UnavailableFilmPlayer.h"

namespace platform {

namespace {

class NoAudioPlayerFactory : public AudioPlayerFactory {
public:
    std::unique_ptr<AudioPlayer> playerWithContentsOfFile(const QString &path) override
    {
        QV_LOG("no player for %s: the media plugin did not load", qPrintable(path));
        return nullptr;
    }
};

class UnavailableFilmPlayerFactory : public FilmPlayerFactory {
public:
    std::unique_ptr<FilmPlayer> playerWithUrl(const QUrl &url) override
    {
        return std::make_unique<UnavailableFilmPlayer>(url);
    }
};

class NoAudioRouteSource : public AudioRouteSource {
public:
    QList<AudioRoute> outputs() const override { return {}; }
};

class UnavailableMediaModule : public MediaModule {
public:
    std::unique_ptr<AudioPlayerFactory> makeAudioPlayerFactory() const override
    {
        return std::make_unique<NoAudioPlayerFactory>();
    }
    std::unique_ptr<FilmPlayerFactory> makeFilmPlayerFactory() const override
    {
        return std::make_unique<UnavailableFilmPlayerFactory>();
    }
    std::unique_ptr<AudioRouteSource> makeAudioRouteSource() const override
    {
        return std::make_unique<NoAudioRouteSource>();
    }
};

} // namespace

const MediaModule &unavailableMediaModule()
{
    static const UnavailableMediaModule module;
    return module;
}

} // namespace platform
