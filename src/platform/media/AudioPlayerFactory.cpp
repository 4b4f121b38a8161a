#include "platform/media/AudioPlayerFactory.h"

#include "platform/foundation/ServiceSlot.h"
#include "platform/media/QtAudioPlayerFactory.h"

namespace platform {

AudioPlayerFactory &AudioPlayerFactory::shared()
{
    return ServiceSlot<AudioPlayerFactory>::of<QtAudioPlayerFactory>().get();
}

void AudioPlayerFactory::install(std::unique_ptr<AudioPlayerFactory> factory)
{
    ServiceSlot<AudioPlayerFactory>::of<QtAudioPlayerFactory>().install(std::move(factory));
}

} // namespace platform
