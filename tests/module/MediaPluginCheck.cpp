// Loads the media plugin as the program does, from the plugin folder beside this executable's
// folder, on a worker (MediaModule::prepareInBackground(), as a class screen does), and plays
// through it: fails when the plugin is missing, does not load, or its players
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
#include "platform/media/PendingFilmPlayer.h"
#include "platform/media/UnavailableMediaModule.h"

#include "MediaFactory.h"

#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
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

// Runs the event loop until `done` or 30 s have passed; whether `done`.
bool runUntil(const std::function<bool()> &done)
{
    QTimer tick;
    QEventLoop loop;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(30 * 1000, &loop, &QEventLoop::quit);
    tick.start(5);
    loop.exec();
    return done();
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

    platform::MediaModule::prepareInBackground();
    if (!runUntil([] { return platform::MediaModule::isPrepared(); }))
        return fail("the media side was not prepared");
    // Made on the worker, the plugin's root object belongs with the main thread.
    QObject *root = QPluginLoader(QDir(platform::programPluginFolder()).filePath(platform::MediaModule::kPluginFileName)).instance();
    if (root && root->thread() != app.thread())
        return fail("the plugin's object stayed on the worker");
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
    auto *pending = qobject_cast<platform::PendingFilmPlayer *>(film.get());
    if (!pending || !film->view())
        return fail("the first film is not made after the media side is prepared");
    if (!runUntil([pending] { return pending->film() != nullptr; }) || !pending->film()->view())
        return fail("the plugin gives no film player");

    platform::AudioRouteSource::shared().outputs();
    std::printf("media plugin check: passed\n");
    return 0;
}
