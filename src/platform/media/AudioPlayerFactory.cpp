#include "platform/media/AudioPlayerFactory.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/media/MediaModule.h"

namespace platform {

namespace {
ServiceSlot<AudioPlayerFactory> &slot()
{
    static auto *slot = new ServiceSlot<AudioPlayerFactory>([] { return MediaModule::shared().makeAudioPlayerFactory(); });
    return *slot;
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
