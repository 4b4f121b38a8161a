#pragma once

#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"
#include "support/Wait.h"

#include <QString>
#include <functional>
#include <memory>

namespace testsupport {

// Runs events or moves virtual time until the condition holds; false when it never did.
using WaitFn = std::function<bool(const std::function<bool()> &condition)>;

// A player of the shared factory for `path` once its load has answered, waited for with `wait`
// (the main thread's events by default); nullptr when the load failed or never answered.
inline std::unique_ptr<platform::AudioPlayer> loadedAudioPlayer(
    const QString &path, const WaitFn &wait = [](const std::function<bool()> &condition) { return waitFor(condition); })
{
    std::unique_ptr<platform::AudioPlayer> player = platform::AudioPlayerFactory::shared().playerWithContentsOfFile(path);
    if (!player || !wait([&] { return player->loadState() != platform::AudioPlayer::LoadState::Loading; }))
        return nullptr;
    if (!player->isReady())
        return nullptr;
    return player;
}

} // namespace testsupport
