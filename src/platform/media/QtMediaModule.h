#pragma once

#include "platform/media/MediaModule.h"

namespace platform {

// The media side: GstAudioPlayer (on GStreamer), QtFilmPlayer and SystemAudioRouteSource (on Qt
// Multimedia). The program gets it from the media plugin (QtMediaPlugin); the tests link it in and
// install qtMediaModule().
class QtMediaModule : public MediaModule {
public:
    std::unique_ptr<AudioPlayerFactory> makeAudioPlayerFactory() const override;
    std::unique_ptr<FilmPlayerFactory> makeFilmPlayerFactory() const override;
    std::unique_ptr<AudioRouteSource> makeAudioRouteSource() const override;
    // Qt Multimedia's GStreamer backend and GStreamer's registry and film plug-ins, loaded.
    void warmUp(const std::function<void()> &ready) const override;
};

const MediaModule &qtMediaModule();

} // namespace platform
