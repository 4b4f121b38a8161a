/*
 * Provides the media module for when the plugin did not load: its audio players fail to load, its
 * film players end in an error, and its route source lists nothing. Each make call returns a new
 * object the caller owns.
 */
#include "platform/media/UnavailableMediaModule.h"

#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/UnavailableFilmPlayer.h"

namespace platform {

namespace {

// A player whose load fails, as for a file that cannot be played.
class UnavailableAudioPlayer : public AudioPlayer {
public:
    explicit UnavailableAudioPlayer(const QString &path)
        : m_path(path)
    {
        // Every player made here reports its load as failed, whatever the path, so callers take
        // their usual path for a file that cannot be played.
        notifyLoadedLater(false);
    }
    QString path() const override { return m_path; }
    bool prepareToPlay() override { return false; }
    bool play() override { return false; }
    void pause() override {}
    void stop() override {}
    bool isPlaying() const override { return false; }
    double currentTime() const override { return 0; }
    void setCurrentTime(double) override {}
    double duration() const override { return 0; }

private:
    const QString m_path;
};

class NoAudioPlayerFactory : public AudioPlayerFactory {
public:
    std::unique_ptr<AudioPlayer> playerWithContentsOfFile(const QString &path) override
    {
        // Logged once per requested player, with the path, so each failure leaves a trace.
        QV_LOG("no player for %s: the media plugin did not load", qPrintable(path));
        return std::make_unique<UnavailableAudioPlayer>(path);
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
    // An empty list: the desktop offers no audio output to choose.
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
    // A function-local static is built once, on the first call, and thread-safely under C++11;
    // callers hold a reference to it for the program's life.
    static const UnavailableMediaModule module;
    return module;
}

} // namespace platform
