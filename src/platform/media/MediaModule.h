#pragma once

#include "platform/foundation/PluginModule.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The interface id of the media plugin. It names the program's version and build: a plugin left
// from another build is refused before it is loaded, since it was built against other classes.
#define QV_MEDIA_MODULE_IID "com.lumenfold.quorvane.MediaModule/" QV_VERSION "+" QV_BUILD_NUMBER

namespace platform {

class AudioPlayerFactory;
class AudioRouteSource;
class FilmPlayerFactory;
class MediaModule;

// The media side when the plugin did not load (UnavailableMediaModule.h).
const MediaModule &unavailableMediaModule();

// The media services that work through Qt Multimedia and GStreamer: the real audio and film
// players and the list of audio outputs. The program does not link Qt Multimedia: it loads this side, once, as a
// Qt plugin from its plugin folder when a medium is first asked for, so that Qt Multimedia and
// the sound server's and codecs' libraries are not loaded before the window shows
// (MediaModule::shared(); without the plugin, unavailableMediaModule(), whose players fail as a
// file or film that cannot be played does).
class MediaModule : public PluginModule<MediaModule, unavailableMediaModule> {
public:
    // The plugin's file in the plugin folder, and what the log says without it.
    static constexpr const char *kPluginFileName = "libquorvane-media.so";
    static constexpr const char *kKind = "media";
    static constexpr const char *kWithoutPlugin = "tracks and films cannot be played";

    virtual ~MediaModule() = default;

    virtual std::unique_ptr<AudioPlayerFactory> makeAudioPlayerFactory() const = 0;
    virtual std::unique_ptr<FilmPlayerFactory> makeFilmPlayerFactory() const = 0;
    virtual std::unique_ptr<AudioRouteSource> makeAudioRouteSource() const = 0;
    // Does ahead, on the calling thread (a worker), what the first medium would otherwise pay:
    // loading the media framework's libraries and plug-ins. Calls `ready` once the main thread
    // can make a player without waiting long, then may go on loading what a film needs later.
    // Touches no object of the main thread. Nothing but `ready` by default.
    virtual void warmUp(const std::function<void()> &ready) const { ready(); }

    // Replaces the shared module as PluginModule::install does; the new one has not been
    // prepared, and a preparation still running was for the one before.
    static void install(const MediaModule *module);

    // Loads the module (the plugin, unless one is installed) and warms it up on a worker thread,
    // once per process: a screen from which a medium may be asked for calls it when it shows.
    // Nothing waits for it; a medium asked for meanwhile waits for what is left.
    static void prepareInBackground();
    // The preparation has finished: the first medium costs the main thread little.
    static bool isPrepared();
    // Calls `fn` on the main thread once the preparation has finished (starting it when none
    // runs): later, from the event loop, never from inside this call. Dropped when `context`
    // goes first.
    static void whenPrepared(QObject *context, std::function<void()> fn);
};

} // namespace platform

Q_DECLARE_INTERFACE(platform::MediaModule, QV_MEDIA_MODULE_IID)
