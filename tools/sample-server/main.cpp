// quorvane-sample-server: serves the member API and sample media on loopback for the demo.
// The first line of standard output is the server's address.
#include "Mp3Encoder.h"
#include "SampleServer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
// Only the signal handlers set this flag, and the timer below polls it, so the handlers do no Qt
// work themselves.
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
    // Without --port the server listens on 8765; --track-bytes defaults to 0, which leaves the
    // demo tracks possible.
    const QCommandLineOption portOption("port", "Port on 127.0.0.1 (0 = any free port).", "N", "8765");
    const QCommandLineOption contentOption("content", "Folder for the generated media (default: a temporary folder).", "DIR");
    const QCommandLineOption largeOption("large", "Serve the large catalogue (300 classes) for benchmarks.");
    const QCommandLineOption trackBytesOption("track-bytes", "Size of every track's audio file in bytes.", "N", "0");
    const QCommandLineOption prefixOption("prefix", "Serve the API under this path prefix.", "PATH");
    const QCommandLineOption shortTracksOption("short-tracks", "Serve the tests' tracks: tones of a few seconds in WAV, instead of three to five minutes of music in MP3.");
    parser.addOptions({portOption, contentOption, largeOption, trackBytesOption, prefixOption, shortTracksOption});
    // process prints the help or an error for an unknown option and then exits the program.
    parser.process(app);

    bool portOk = false;
    bool bytesOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    sample::ServerOptions options;
    options.largeCatalogue = parser.isSet(largeOption);
    options.trackAudioBytes = parser.value(trackBytesOption).toLongLong(&bytesOk);
    options.contentDir = parser.value(contentOption);
    options.pathPrefix = parser.value(prefixOption);
    // Non-numeric or out-of-range values end the program with exit code 2 before anything is
    // served.
    if (!portOk || port < 0 || port > 65535 || !bytesOk || options.trackAudioBytes < 0) {
        std::fprintf(stderr, "quorvane-sample-server: bad --port or --track-bytes\n");
        return 2;
    }
    // The demo's tracks, unless a benchmark sets the size of the audio or asks for short ones.
    options.demoAudio = !parser.isSet(shortTracksOption) && !options.largeCatalogue && options.trackAudioBytes == 0;
    if (options.demoAudio && !sample::Mp3Encoder::isAvailable()) {
        std::fprintf(stderr, "quorvane-sample-server: gst-launch-1.0 with lamemp3enc not found "
                             "(scripts/setup installs them); serving short WAV tones\n");
        options.demoAudio = false;
    }

    sample::SampleServer server(options);
    if (!server.start(port)) {
        // Most often a demo already running on that port.
        std::fprintf(stderr,
                     "quorvane-sample-server: cannot listen on 127.0.0.1:%d (in use? --port N picks another port)\n",
                     port);
        // Exit code 1 tells a failed bind apart from bad arguments.
        return 1;
    }
    const sample::Account account = server.instructor();
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::printf("endpoints.mobile_api: %s (secure: false)\n", qPrintable(server.apiHost()));
    std::printf("sample account: %s / %s\n", qPrintable(account.email), qPrintable(account.password));
    std::printf("classes: %d; media in %s\n", server.catalogue().classCount(), qPrintable(server.contentDir()));
    // The message follows the catalogue's own demoAudio flag rather than the options built above.
    std::printf("tracks: %s\n", server.catalogue().demoAudio
                                     ? "3 to 5 minutes of MP3 each, made in the background and kept in the media folder"
                                     : "WAV tones");
    // The flush sends these lines at once, even when standard output is a pipe and fully buffered.
    std::fflush(stdout);

    // Every 200 ms the timer checks the flag and quits the event loop, which is how a signal turns
    // into a normal return from exec.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [] {
        if (g_stopRequested)
            QCoreApplication::quit();
    });
    watch.start(200);
    const int code = app.exec();
    // The server is stopped explicitly once exec returns, after a signal or any other quit, before
    // its destructor runs at the end of main.
    server.stop();
    return code;
}
