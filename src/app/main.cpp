// Entry point: hands control to the application loop with the application delegate.
#include "app/QVAppDelegate.h"
#include "app/VideoPage.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/Fonts.h"
#include "playback/QVAudioController.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    // Qt picks its media backend when the application starts; the other one needs a display.
    platform::pinMediaBackend();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lumenfold"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));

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

    platform::Fonts::registerAll();

    QVAppDelegate::setAudioControllerFactory([] { return new QVAudioController; });
    installVideoPage();
    QVAppDelegate delegate;
    QString host = parser.value(apiHost);
    if (host.isEmpty())
        host = qEnvironmentVariable("QV_API_HOST");
    delegate.setApiHostOverride(host);
    delegate.didFinishLaunchingWithOptions();
    return QApplication::exec();
}
