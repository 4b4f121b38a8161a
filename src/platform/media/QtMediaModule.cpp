#include "platform/media/QtMediaModule.h"

#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/GstAudioPlayerFactory.h"
#include "platform/media/QtFilmPlayer.h"
#include "platform/media/SystemAudioRouteSource.h"

#include "platform/foundation/Log.h"

#include <QPluginLoader>
#include <gst/gst.h>

namespace platform {

namespace {
class QtFilmPlayerFactory : public FilmPlayerFactory {
public:
    std::unique_ptr<FilmPlayer> playerWithUrl(const QUrl &url) override { return std::make_unique<QtFilmPlayer>(url); }
};
} // namespace

std::unique_ptr<AudioPlayerFactory> QtMediaModule::makeAudioPlayerFactory() const
{
    return std::make_unique<GstAudioPlayerFactory>();
}

std::unique_ptr<FilmPlayerFactory> QtMediaModule::makeFilmPlayerFactory() const
{
    return std::make_unique<QtFilmPlayerFactory>();
}

std::unique_ptr<AudioRouteSource> QtMediaModule::makeAudioRouteSource() const
{
    return std::make_unique<SystemAudioRouteSource>();
}

void QtMediaModule::warmUp(const std::function<void()> &ready) const
{
    // Mapping and binding Qt's backend and the libraries it links (GStreamer's among them); the
    // main thread's load of it later finds them there. No instance: that one is the main thread's.
    QPluginLoader backend(QStringLiteral("multimedia/gstreamermediaplugin"));
    if (!backend.load())
        QV_LOG("media warm-up: Qt's GStreamer backend did not load: %s", qPrintable(backend.errorString()));
    // Reads GStreamer's registry (builds it when there is none: about a second). One that cannot
    // start makes each player fail on its own; it must not end the program here.
    GError *error = nullptr;
    const bool started = gst_init_check(nullptr, nullptr, &error);
    if (!started) {
        QV_LOG("media warm-up: GStreamer does not start: %s", error ? error->message : "");
        g_clear_error(&error);
    }
    // A player can be made now; it need not wait for the plug-ins below.
    ready();
    if (!started)
        return;
    // The plug-ins a film loads on its way to its first frame, in the order it needs them: the
    // output's elements and the device probe (Qt's backend), the pipeline, HTTP, type finding,
    // the containers and decoders. GStreamer loads one plug-in at a time: one that a film needs
    // meanwhile waits at most for the one loading, and is not loaded twice. Not FFmpeg's (the
    // films' H.264 decoder): it takes 200-300 ms, which a film asked for meanwhile would wait
    // for whatever it plays; its film's pipeline loads it, off the main thread.
    static const char *const kPlugins[] = {
        "coreelements", "audioconvert", "audioresample", "volume", "autodetect", "pulseaudio", "video4linux2",
        "videoconvertscale", "playback", "soup", "typefindfunctions", "avi", "jpeg", "isomp4",
    };
    for (const char *name : kPlugins) {
        if (GstPlugin *plugin = gst_plugin_load_by_name(name))
            gst_object_unref(plugin);
    }
}

const MediaModule &qtMediaModule()
{
    static const QtMediaModule module;
    return module;
}

} // namespace platform
