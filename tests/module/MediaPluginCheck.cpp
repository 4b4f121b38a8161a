// Loads the media plugin as the program does, from the plugin folder beside this executable's
// folder, and plays through it: fails when the plugin is missing, does not load, or its players
// do not work through the platform's classes. Copied beside an installed program, it checks the
// installed plugin.
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayer.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MediaModule.h"
#include "platform/media/UnavailableMediaModule.h"

#include "MediaFactory.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <memory>

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "media plugin check: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::pinMediaBackend();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QFile track(dir.filePath(QStringLiteral("track")));
    if (!dir.isValid() || !track.open(QIODevice::WriteOnly) || track.write(sample::MediaFactory::trackWav(440, 1)) < 0)
        return fail("cannot write the track");
    track.close();
    platform::Files::setDocumentsDirectory(dir.path());

    if (&platform::MediaModule::shared() == &platform::unavailableMediaModule()) {
        QFile log(platform::Log::filePath());
        if (log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s", log.readAll().constData());
        return fail("the plugin did not load");
    }

    std::unique_ptr<platform::AudioPlayer> player =
        platform::AudioPlayerFactory::shared().playerWithContentsOfFile(track.fileName());
    if (!player)
        return fail("the plugin gives no audio player");
    {
        QEventLoop loading;
        player->setLoadHandler([&](platform::AudioPlayer &, bool) { loading.quit(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loading, &QEventLoop::quit);
        guard.start(30 * 1000);
        loading.exec();
    }
    if (!player->isReady())
        return fail("the plugin's audio player does not load a WAV track");
    if (qAbs(player->duration() - 1.0) > 0.05)
        return fail("the plugin's audio player gives a wrong duration");
    if (!qobject_cast<platform::AudioPlayer *>(player.get()))
        return fail("the plugin's audio player is not the program's AudioPlayer");

    // The end of the track reaches the handler through the program's AudioPlayer.
    QEventLoop loop;
    bool ended = false;
    bool successfully = false;
    player->setFinishHandler([&](platform::AudioPlayer &, bool ok) {
        ended = true;
        successfully = ok;
        loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30 * 1000);
    if (!player->play())
        return fail("the plugin's audio player does not play");
    loop.exec();
    if (!ended || !successfully)
        return fail("the plugin's audio player did not tell the end of the track");

    std::unique_ptr<platform::FilmPlayer> film =
        platform::FilmPlayerFactory::shared().playerWithUrl(QUrl(QStringLiteral("http://127.0.0.1:1/film.mp4")));
    if (!film || !film->view() || !qobject_cast<platform::FilmPlayer *>(film.get()))
        return fail("the plugin gives no film player");

    platform::AudioRouteSource::shared().outputs();
    std::printf("media plugin check: passed\n");
    return 0;
}
