#pragma once

#include <memory>

namespace platform {

class AudioPlayerFactory;
class AudioRouteSource;
class FilmPlayerFactory;

// The media services that work through Qt Multimedia: the real audio and film players and the
// list of audio outputs. The program does not link Qt Multimedia: it loads this side, once, from
// the module next to its executable when a medium is first asked for, so that Qt Multimedia and
// the sound server's and codecs' libraries are not loaded before the window shows. The tests and
// benchmarks link it in instead.
class MediaModule {
public:
    // The module's file, in the executable's folder.
    static constexpr const char *kFileName = "libquorvane-media.so";
    // The function the module exports; it answers the module's one instance.
    static constexpr const char *kEntryName = "qv_media_module";

    virtual ~MediaModule() = default;

    virtual std::unique_ptr<AudioPlayerFactory> makeAudioPlayerFactory() const = 0;
    virtual std::unique_ptr<FilmPlayerFactory> makeFilmPlayerFactory() const = 0;
    virtual std::unique_ptr<AudioRouteSource> makeAudioRouteSource() const = 0;

    // The linked-in side if there is one, else the module loaded on the first call. A module
    // that cannot be loaded is an installation fault: the program stops with the loader's reason.
    static const MediaModule &shared();
};

} // namespace platform
