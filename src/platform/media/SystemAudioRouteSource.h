#pragma once

#include "platform/media/AudioRouteSource.h"

namespace platform {

// The audio outputs Qt Multimedia reports (QMediaDevices::audioOutputs(), from the sound
// server through GStreamer's device monitor). Main thread.
class SystemAudioRouteSource : public AudioRouteSource {
public:
    QList<AudioRoute> outputs() const override;
};

} // namespace platform
