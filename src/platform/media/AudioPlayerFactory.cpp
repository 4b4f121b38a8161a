/*
 * Keeps the shared audio player factory in a ServiceSlot whose real instance is a default-made
 * GstAudioPlayerFactory; install() swaps in another.
 */
#include "platform/media/AudioPlayerFactory.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/media/GstAudioPlayerFactory.h"

namespace platform {

namespace {
ServiceSlot<AudioPlayerFactory> &slot()
{
    return ServiceSlot<AudioPlayerFactory>::of<GstAudioPlayerFactory>();
}
} // namespace

AudioPlayerFactory &AudioPlayerFactory::shared()
{
    return slot().get();
}

void AudioPlayerFactory::install(std::unique_ptr<AudioPlayerFactory> factory)
{
    slot().install(std::move(factory));
}

} // namespace platform
