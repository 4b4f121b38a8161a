// quorvane-sample-server: serves the member API and sample media on loopback for the demo.
// The first line of standard output is the server's address.
#include "SampleServer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
std::atomic<bool> g_stopRequested{false};
void requestStop(int) { g_stopRequested = true; }
} // namespace

int main(int argc, char **argv)
{
    // No window: the offscreen platform is enough for drawing the media.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Ctrl-C or kill: stop serving and remove the temporary media folder on the way out.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QGuiApplication::setApplicationName(QStringLiteral("quorvane-sample-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sample content server for Quorvane."));
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port on 127.0.0.1 (0 = any free port).", "N", "8765");
    const QCommandLineOption contentOption("content", "Folder for the generated media (default: a temporary folder).", "DIR");
    const QCommandLineOption largeOption("large", "Serve the large catalogue (300 classes) for benchmarks.");
    const QCommandLineOption trackBytesOption("track-bytes", "Size of every track's audio file in bytes.", "N", "0");
    const QCommandLineOption prefixOption("prefix", "Serve the API under this path prefix.", "PATH");
    parser.addOptions({portOption, contentOption, largeOption, trackBytesOption, prefixOption});
    parser.process(app);

    bool portOk = false;
    bool bytesOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    sample::ServerOptions options;
    options.largeCatalogue = parser.isSet(largeOption);
    options.trackAudioBytes = parser.value(trackBytesOption).toLongLong(&bytesOk);
    options.contentDir = parser.value(contentOption);
    options.pathPrefix = parser.value(prefixOption);
    if (!portOk || port < 0 || port > 65535 || !bytesOk || options.trackAudioBytes < 0) {
        std::fprintf(stderr, "quorvane-sample-server: bad --port or --track-bytes\n");
        return 2;
    }

    sample::SampleServer server(options);
    if (!server.start(port)) {
        std::fprintf(stderr, "quorvane-sample-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    const sample::Account account = server.instructor();
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::printf("endpoints.mobile_api: %s (secure: false)\n", qPrintable(server.apiHost()));
    std::printf("sample account: %s / %s\n", qPrintable(account.email), qPrintable(account.password));
    std::printf("classes: %d; media in %s\n", server.catalogue().classCount(), qPrintable(server.contentDir()));
    std::fflush(stdout);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [] {
        if (g_stopRequested)
            QCoreApplication::quit();
    });
    watch.start(200);
    const int code = app.exec();
    server.stop();
    return code;
}
