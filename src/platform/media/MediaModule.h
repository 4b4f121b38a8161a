#pragma once

#include <QObject>
#include <QString>
#include <memory>

// The interface id of the media plugin. It names the program's version and build: a plugin left
// from another build is refused before it is loaded, since it was built against other classes.
#define QV_MEDIA_MODULE_IID "com.lumenfold.quorvane.MediaModule/" QV_VERSION "+" QV_BUILD_NUMBER

namespace platform {

class AudioPlayerFactory;
class AudioRouteSource;
class FilmPlayerFactory;

// The media services that work through Qt Multimedia and GStreamer: the real audio and film
// players and the list of audio outputs. The program does not link Qt Multimedia: it loads this side, once, as a
// Qt plugin from its plugin folder when a medium is first asked for, so that Qt Multimedia and
// the sound server's and codecs' libraries are not loaded before the window shows.
class MediaModule {
public:
    // The plugin's file in the plugin folder.
    static constexpr const char *kPluginFileName = "libquorvane-media.so";

    virtual ~MediaModule() = default;

    virtual std::unique_ptr<AudioPlayerFactory> makeAudioPlayerFactory() const = 0;
    virtual std::unique_ptr<FilmPlayerFactory> makeFilmPlayerFactory() const = 0;
    virtual std::unique_ptr<AudioRouteSource> makeAudioRouteSource() const = 0;

    // The program's plugin folder, found from the executable's folder (never from the
    // environment or the command line): lib/quorvane/plugins beside its bin/.
    static QString pluginFolder();

    // The module of the plugin in `folder`. A plugin that is missing, of another version or that
    // does not load stops nothing: the log says why, and the answer is a module whose players
    // fail as a file or film that cannot be played does (unavailableMediaModule()).
    static const MediaModule &loadFrom(const QString &folder);

    // The installed module, else the plugin of pluginFolder(), loaded on the first call.
    static const MediaModule &shared();
    // Replaces the shared module (the tests' linked-in side); nullptr loads the plugin again on
    // next use. The factories already made from the previous one stay until they are replaced.
    static void install(const MediaModule *module);
};

} // namespace platform

Q_DECLARE_INTERFACE(platform::MediaModule, QV_MEDIA_MODULE_IID)
