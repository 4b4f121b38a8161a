// Loads the network plugin as the program does, from the plugin folder beside this executable's
// folder, and fetches from a local server through it: fails when the plugin is missing, does not
// load, or its client, download bar and reader do not work through the platform's classes.
// Copied beside an installed program, it checks the installed plugin.
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/net/DownloadBar.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkModule.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/net/UnavailableNetworkModule.h"
#include "platform/net/UrlDataReader.h"

#include "support/LocalHttpServer.h"
#include "support/Wait.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <future>
#include <optional>

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "network plugin check: %s\n", what);
    return 1;
}

class Delegate : public platform::DownloadBarDelegate {
public:
    void downloadBarUpdated(platform::DownloadBar *, double) override {}
    void downloadBarFinished(platform::DownloadBar *, const QByteArray &answer, int httpStatus, qint64) override
    {
        body = answer;
        status = httpStatus;
    }
    void downloadBarFailed(platform::DownloadBar *, const QString &) override { failed = true; }

    QByteArray body;
    int status = 0;
    bool failed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    testsupport::LocalHttpServer server;
    server.server().Get("/hello", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("hello from the server", "text/plain");
    });

    if (&platform::NetworkModule::shared() == &platform::unavailableNetworkModule()) {
        QFile log(platform::Log::filePath());
        if (log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s", log.readAll().constData());
        return fail("the plugin did not load");
    }

    platform::HttpClient *client = platform::HttpClient::create(server.url(), &app);
    std::optional<platform::HttpResponse> answer;
    client->get(QUrl(QStringLiteral("hello")), {}, [&](const platform::HttpResponse &response) { answer = response; });
    if (!testsupport::waitFor([&] { return answer.has_value(); }))
        return fail("the plugin's HTTP client gave no answer");
    if (!answer->isSuccess() || answer->body != "hello from the server")
        return fail("the plugin's HTTP client did not fetch the answer");

    Delegate delegate;
    platform::DownloadBar *bar = platform::DownloadBar::start(server.url(QStringLiteral("/hello")), 30, &delegate, &app);
    if (!testsupport::waitFor([&] { return !bar->isRunning(); }))
        return fail("the plugin's download bar did not end");
    if (delegate.failed || delegate.status != 200 || delegate.body != "hello from the server")
        return fail("the plugin's download bar did not fetch the answer");

    // The blocking reader, on the background pool as the pictures' loads are.
    std::promise<std::optional<QByteArray>> read;
    platform::Dispatch::background(
        [&] { read.set_value(platform::UrlDataReader::shared().read(server.url(QStringLiteral("/hello")))); });
    if (read.get_future().get() != QByteArray("hello from the server"))
        return fail("the plugin's reader did not read the answer");

    platform::NetworkStatusSource::shared().currentStatus();
    std::printf("network plugin check: passed\n");
    return 0;
}
