// Entry point: hands control to the application loop with the application delegate.
#include "app/QVAppDelegate.h"
#include "app/QVRootViewController.h"
#include "app/SingleInstance.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/HeapArenas.h"
#include "platform/foundation/StartupTrace.h"
#include "app/VideoPage.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    platform::limitHeapArenas(); // before any thread starts
    platform::StartupTrace::mark("main");
    // The names make the data folder's path, needed at once.
    QApplication::setOrganizationName(QStringLiteral("Lumenfold"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    // One copy runs on a data folder: a later start hands over to it before it has opened, read
    // or written anything of the folder's, the keychain's or the settings'.
    const QString dataFolder = platform::Files::documentsDirectory();
    SingleInstance instance(dataFolder);
    const bool running = instance.tryLock();
    // Qt picks its media backend when the application starts; the other one needs a display.
    platform::pinMediaBackend();
    // The splash picture is decoded on a thread of its own while the application object is made
    // (it needs neither) and the launch starts the services; the splash takes it before the
    // window shows.
    if (running)
        platform::ImageAssets::preload(QVRootViewController::launchImageName());
    QApplication app(argc, argv);
    platform::StartupTrace::mark("application object");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quorvane members hub"));
    parser.addHelpOption();
    const QCommandLineOption apiHost(
        QStringLiteral("api-host"),
        QStringLiteral("Server host[:port][/prefix] to use instead of the configured one "
                       "(also QV_API_HOST)."),
        QStringLiteral("host"));
    parser.addOption(apiHost);
    parser.process(app);
    if (!running) {
        if (instance.activateRunning())
            return 0;
        // The folder is held but its copy cannot be reached (its socket is gone, or it has not
        // made it yet): ending without a word would look like a start that did nothing.
        const qint64 holder = instance.runningProcessId();
        const QString copy = holder > 0 ? QStringLiteral("another copy (process %1)").arg(holder)
                                        : QStringLiteral("another copy");
        std::fprintf(stderr, "Quorvane: %s holds the data folder %s and cannot be reached.\n", qPrintable(copy),
                     qPrintable(dataFolder));
        return EXIT_FAILURE;
    }
    instance.listen();

    QVAppDelegate::installPlaybackScreens();
    installVideoPage();
    QVAppDelegate delegate;
    QString host = parser.value(apiHost);
    if (host.isEmpty())
        host = qEnvironmentVariable("QV_API_HOST");
    delegate.setApiHostOverride(host);
    delegate.didFinishLaunchingWithOptions();
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate, [&delegate] {
        if (platform::Window *window = delegate.window()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->makeKeyAndVisible();
        }
    });
    // The fonts are read while the window comes up; the first screen with text (after the first
    // frame) waits for what is left.
    platform::Fonts::startRegistering();
    const int result = QApplication::exec();
    // The font thread must not outlive the application object, even after a very short run.
    platform::Fonts::registerAll();
    return result;
}
