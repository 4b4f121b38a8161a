// Loads the network module as the program does, from this executable's folder (a program built
// like the real one, exporting the platform's code), and fetches through it: fails when the module
// is missing, does not load (a symbol the program does not give), or its client, bar and status
// source do not work through the platform's classes.
#include "platform/net/DownloadBar.h"
#include "platform/net/DownloadBarDelegate.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkStatusSource.h"

#include "SampleServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr const char *kBody = R"({"check":true})";

int fail(const char *what)
{
    std::fprintf(stderr, "network module check: %s\n", what);
    return 1;
}

// Runs the loop until `done` holds or 30 s pass.
bool runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30 * 1000);
    if (!done())
        loop.exec();
    return done();
}

class Delegate : public platform::DownloadBarDelegate {
public:
    void downloadBarUpdated(platform::DownloadBar *, double) override {}
    void downloadBarFinished(platform::DownloadBar *, const QByteArray &data, int httpStatus, qint64) override
    {
        body = data;
        status = httpStatus;
    }
    void downloadBarFailed(platform::DownloadBar *, const QString &) override { failed = true; }

    std::optional<QByteArray> body;
    int status = 0;
    bool failed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    sample::SampleServer server;
    if (!server.start())
        return fail("the sample server does not start");
    sample::Script script;
    script.status = 200;
    script.body = kBody;
    server.script(QStringLiteral("m/qz/releases"), script);

    QObject owner;
    platform::HttpClient *client = platform::HttpClient::create(QUrl(server.baseUrl()), &owner);
    if (!client || client->parent() != &owner || !qobject_cast<platform::HttpClient *>(client))
        return fail("the module gives no HTTP client of the program's class");
    std::optional<platform::HttpResponse> response;
    client->get(QUrl(QStringLiteral("m/qz/releases")), {}, [&](const platform::HttpResponse &r) { response = r; });
    if (!runUntil([&] { return response.has_value(); }))
        return fail("the module's HTTP client gives no answer");
    if (!response->isSuccess() || response->body != kBody)
        return fail("the module's HTTP client gives a wrong answer");

    Delegate delegate;
    platform::DownloadBar *bar =
        platform::DownloadBar::start(QUrl(server.url(QStringLiteral("m/qz/releases"))), 15, &delegate, &owner);
    if (!bar || !qobject_cast<platform::DownloadBar *>(bar))
        return fail("the module gives no download bar of the program's class");
    if (!runUntil([&] { return delegate.body.has_value() || delegate.failed; }) || delegate.failed)
        return fail("the module's download bar does not finish");
    if (delegate.status != 200 || *delegate.body != kBody)
        return fail("the module's download bar gives a wrong body");

    platform::NetworkStatusSource::shared().currentStatus();
    std::printf("network module check: passed\n");
    return 0;
}
