#pragma once

#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/MediaModule.h"
#include "platform/media/UnavailableMediaModule.h"
#include "support/FakeFilmPlayer.h"

#include <QSemaphore>
#include <atomic>
#include <memory>

namespace testsupport {

// A media module whose warm-up (MediaModule::prepareInBackground()) waits at a gate the test
// opens (`gate.release()`); `warmingUp` tells it began. Its films are the doubles of `films`;
// it plays no track and lists no audio output.
class GatedMediaModule : public platform::MediaModule {
public:
    explicit GatedMediaModule(testsupport::FakeFilmPlayerFactory *films) : m_films(films) {}

    std::unique_ptr<platform::AudioPlayerFactory> makeAudioPlayerFactory() const override
    {
        return platform::unavailableMediaModule().makeAudioPlayerFactory();
    }
    std::unique_ptr<platform::FilmPlayerFactory> makeFilmPlayerFactory() const override
    {
        return std::make_unique<Films>(m_films);
    }
    std::unique_ptr<platform::AudioRouteSource> makeAudioRouteSource() const override
    {
        return platform::unavailableMediaModule().makeAudioRouteSource();
    }
    void warmUp(const std::function<void()> &ready) const override
    {
        warmingUp = true;
        gate.acquire();
        ready();
    }

    mutable std::atomic<bool> warmingUp{false};
    mutable QSemaphore gate;

private:
    class Films : public platform::FilmPlayerFactory {
    public:
        explicit Films(testsupport::FakeFilmPlayerFactory *films) : m_films(films) {}
        std::unique_ptr<platform::FilmPlayer> playerWithUrl(const QUrl &url) override { return m_films->playerWithUrl(url); }

    private:
        testsupport::FakeFilmPlayerFactory *m_films;
    };
    testsupport::FakeFilmPlayerFactory *m_films;
};

} // namespace testsupport
