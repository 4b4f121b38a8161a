#include "platform/media/QtMediaModule.h"

#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/QtAudioPlayerFactory.h"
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
    return std::make_unique<QtAudioPlayerFactory>();
}

std::unique_ptr<FilmPlayerFactory> QtMediaModule::makeFilmPlayerFactory() const
{
    return std::make_unique<QtFilmPlayerFactory>();
}

std::unique_ptr<AudioRouteSource> QtMediaModule::makeAudioRouteSource() const
{
    return std::make_unique<SystemAudioRouteSource>();
}

void QtMediaModule::warmUp() const
{
    // Mapping and binding Qt's backend and the libraries it links (GStreamer's among them); the
    // main thread's load of it later finds them there. No instance: that one is the main thread's.
    QPluginLoader backend(QStringLiteral("multimedia/gstreamermediaplugin"));
    if (!backend.load())
        QV_LOG("media warm-up: Qt's GStreamer backend did not load: %s", qPrintable(backend.errorString()));
    // Reads GStreamer's registry (builds it when there is none, a few hundred milliseconds).
    gst_init(nullptr, nullptr);
    // The plug-ins a film loads on its way to its first frame: the output's elements and the
    // device probe (Qt's backend), the pipeline, HTTP, type finding, the containers and decoders
    // of our films (MP4 with H.264, the sample server's AVI with Motion JPEG).
    static const char *const kPlugins[] = {
        "coreelements", "playback", "typefindfunctions", "soup", "audioconvert", "audioresample", "volume",
        "autodetect", "pulseaudio", "videoconvertscale", "isomp4", "libav", "avi", "jpeg",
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
