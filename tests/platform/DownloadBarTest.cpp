/*
 * Tests DownloadBar, which fetches a URL and reports to a DownloadBarDelegate. It tells the
 * delegate the progress as a percent, and the answer's status and announced length so the delegate
 * can accept or refuse them. It then tells the delegate of exactly one ending: a body, a file, or
 * an error. A local HTTP server provides the data. servePieces sends it in timed pieces that can
 * be cut off or stalled, and GatedPieces sends each piece only once the test lets it go.
 * RecordingDelegate keeps everything it hears for later checks, and VirtualTime moves only when a
 * test advances it. The file fixture covers writing the body to disk as it arrives.
 */
#include "OversizedAnswers.h"
#include "support/VirtualTime.h"
#include "platform/net/DownloadBar.h"
#include "support/LocalHttpServer.h"
#include "support/Wait.h"

#include <QPointer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

using platform::DownloadBar;
using platform::DownloadBarDelegate;
using testsupport::LocalHttpServer;
using testsupport::flushDeletes;
using testsupport::runPostedEvents;
using testsupport::waitFor;

namespace {

// Every ending callback increments endings, so a test can check that exactly one of finished,
// finished-into-file or failed happened.
struct RecordingDelegate : DownloadBarDelegate {
    void downloadBarUpdated(DownloadBar *bar, double percent) override
    {
        percents.push_back(percent);
        // The percent is recorded before the hook runs, so a hook that stops or deletes the bar
        // still leaves that report counted.
        if (onUpdate)
            onUpdate(bar);
    }
    void downloadBarFinished(DownloadBar *, const QByteArray &b, int s, qint64 e) override
    {
        ++endings;
        body = b;
        status = s;
        expected = e;
    }
    void downloadBarFinishedIntoFile(DownloadBar *bar, const QString &f, qint64 received, int s, qint64 e) override
    {
        // Falls back to the base behaviour; a test below expects that to end in
        // downloadBarFinished with an empty body and no file kept.
        if (!takesFiles) {
            DownloadBarDelegate::downloadBarFinishedIntoFile(bar, f, received, s, e);
            return;
        }
        ++endings;
        file = f;
        receivedLength = received;
        status = s;
        expected = e;
    }
    void downloadBarFailed(DownloadBar *, const QString &e) override
    {
        ++endings;
        error = e;
    }
    bool downloadBarShouldAccept(DownloadBar *bar, int s, qint64 e) override
    {
        // Every answer is recorded before the decision, so a refused answer still shows up in
        // answers.
        answers.emplace_back(s, e);
        return onAnswer ? onAnswer(bar) : DownloadBarDelegate::downloadBarShouldAccept(bar, s, e);
    }
    bool ended() const { return endings > 0; }

    bool takesFiles = true;
    std::optional<QString> file;
    // Set only by a file ending; an in-memory transfer leaves it at -1, which a test checks.
    qint64 receivedLength = -1;

    std::vector<double> percents;
    std::optional<QByteArray> body;
    int status = -1;
    // Starts at -2, so an unknown length reported as -1 can be told apart from never being told at
    // all.
    qint64 expected = -2;
    std::optional<QString> error;
    int endings = 0;
    std::function<void(DownloadBar *)> onUpdate;
    std::vector<std::pair<int, qint64>> answers; // status and announced length, per answer
    std::function<bool(DownloadBar *)> onAnswer;
};

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Sends `data` in `parts` pieces with a pause between them; cuts the connection after
// `dropAfter` pieces, or stalls there until the server stops, when asked to.
void servePieces(LocalHttpServer &server, const std::string &path, QByteArray data, int parts,
                 int dropAfter = -1, bool stall = false)
{
    server.server().Get(path, [&server, data, parts, dropAfter, stall](const httplib::Request &,
                                                                        httplib::Response &res) {
        // Integer division: 4000 bytes in 4 parts gives 1000-byte pieces, and the last piece takes
        // any remainder.
        const size_t piece = size_t(data.size()) / size_t(parts);
        res.set_content_provider(size_t(data.size()), "audio/mpeg",
                                 [&server, data, piece, parts, dropAfter, stall](
                                     size_t offset, size_t, httplib::DataSink &sink) {
            // The provider is called with the next unsent offset, so offset / piece is the piece
            // index. With dropAfter 2 on 4000 bytes, the client gets 2000 bytes and then a cut
            // connection.
            const int index = int(offset / piece);
            if (index == dropAfter) {
                // A stall holds the connection open for up to 10 s, or until the server stops, and
                // only then cuts it.
                if (stall)
                    server.pause(10000);
                return false;
            }
            const size_t size = index == parts - 1 ? size_t(data.size()) - offset : piece;
            // The 30 ms gap gives the client a chance to report pieces separately; a false return
            // means the server is stopping, so the transfer ends.
            if (!server.pause(30))
                return false;
            sink.write(data.constData() + offset, size);
            return true;
        });
    });
}

// Sends `data` in `parts` pieces, each once the test has let it go (letGo(n): the first n).
class GatedPieces {
public:
    GatedPieces(LocalHttpServer &server, const std::string &path, QByteArray data, int parts)
    {
        // The counter is captured as a shared_ptr copy rather than through this, so the handler
        // never refers back to the GatedPieces object.
        server.server().Get(path, [&server, data, parts, released = m_released](const httplib::Request &,
                                                                                httplib::Response &res) {
            const size_t piece = size_t(data.size()) / size_t(parts);
            res.set_content_provider(size_t(data.size()), "audio/mpeg",
                                     [&server, data, piece, parts, released](size_t offset, size_t,
                                                                             httplib::DataSink &sink) {
                const int index = int(offset / piece);
                // Polls every 2 ms until the count let go exceeds this piece's index, so letGo(1)
                // releases only piece 0.
                while (released->load() <= index)
                    if (!server.pause(2))
                        return false;
                const size_t size = index == parts - 1 ? size_t(data.size()) - offset : piece;
                sink.write(data.constData() + offset, size);
                return true;
            });
        });
    }
    // Setting 0 again holds every piece back, which gets the handler ready for the next request to
    // the same path.
    void letGo(int pieces) { *m_released = pieces; }

private:
    std::shared_ptr<std::atomic<int>> m_released = std::make_shared<std::atomic<int>>(0);
};

class DownloadBarTest : public ::testing::Test {
protected:
    // Aborted transfers finish tearing down while the application still runs, so that nothing
    // of them is left to the network thread at exit.
    void TearDown() override
    {
        flushDeletes();
        ASSERT_TRUE(runPostedEvents());
    }

    // The server is done with `count` requests for `path` (recorded once answered or cut off).
    bool served(const std::string &path, size_t count)
    {
        // Waits until at least count requests to this path exist, not exactly count, since earlier
        // steps may already have used the path.
        return waitFor([&] {
            size_t seen = 0;
            for (const auto &request : server.requests())
                seen += request.path == path ? 1 : 0;
            return seen >= count;
        });
    }

    LocalHttpServer server;
    RecordingDelegate delegate;
};

TEST_F(DownloadBarTest, ReportsProgressAndHandsOverTheWholeBody)
{
    const QByteArray data = pattern(4 * 65536);
    servePieces(server, "/track.mp3", data, 4);

    // 15 is the time-out in seconds; the time-out tests below fail at exactly 15 s after the last
    // data.
    DownloadBar bar(server.url("/track.mp3"), 15, &delegate);
    EXPECT_TRUE(bar.isRunning());
    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));

    EXPECT_FALSE(delegate.error.has_value());
    ASSERT_TRUE(delegate.body.has_value());
    EXPECT_EQ(*delegate.body, data);
    EXPECT_EQ(delegate.status, 200);
    // expected is the Content-Length the server announced.
    EXPECT_EQ(delegate.expected, data.size());
    // Pieces 30 ms apart may still arrive together on a loaded machine: at least one report
    // comes before the end, and they only grow.
    ASSERT_GE(delegate.percents.size(), 2u);
    EXPECT_TRUE(std::is_sorted(delegate.percents.begin(), delegate.percents.end()));
    EXPECT_GT(delegate.percents.front(), 0.0);
    EXPECT_LT(delegate.percents.front(), 100.0);
    EXPECT_DOUBLE_EQ(delegate.percents.back(), 100.0);
    EXPECT_FALSE(bar.isRunning());

    // Recorded once the answer is written, which may be a moment after the bar had it all.
    ASSERT_TRUE(server.waitForRequests(1));
    // The server records a request only once its answer is complete, so this wait comes before
    // reading it.
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    // Every request is expected to carry Cache-Control: no-cache.
    EXPECT_EQ(request.header("Cache-Control"), "no-cache");
}

TEST_F(DownloadBarTest, PercentComesFromTheAnnouncedSize)
{
    struct Case { const char *name; int status; std::string contentRange; bool chunked; double percent; qint64 expected; };
    // The 206 case announces a total of 1600 while sending 400 bytes, so the final percent is 400
    // / 1600 = 25 and expected is the total. The chunked case announces nothing, so the percent
    // stays 0 and expected is -1.
    const Case cases[] = {
        {"content-length", 200, "", false, 100.0, 400},
        {"content-range total", 206, "bytes 0-399/1600", false, 25.0, 1600},
        {"none announced", 200, "", true, 0.0, -1},
    };
    const std::string body(400, 'a');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index in the array gives each case its own path: /0, /1, /2.
        const std::string path = std::string("/") + std::to_string(&c - cases);
        server.server().Get(path, [c, body](const httplib::Request &, httplib::Response &res) {
            res.status = c.status;
            if (!c.contentRange.empty())
                res.set_header("Content-Range", c.contentRange);
            if (c.chunked) {
                // Sends the whole body on the first call and ends on the next, so the answer goes
                // out chunked with no Content-Length.
                res.set_chunked_content_provider("audio/mpeg", [body](size_t offset, httplib::DataSink &sink) {
                    if (offset == 0)
                        sink.write(body.data(), body.size());
                    else
                        sink.done();
                    return true;
                });
            } else {
                res.set_content(body, "audio/mpeg");
            }
        });
        RecordingDelegate recorder;
        DownloadBar bar(server.url(QString::fromStdString(path)), 15, &recorder);
        ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
        ASSERT_FALSE(recorder.percents.empty());
        EXPECT_DOUBLE_EQ(recorder.percents.back(), c.percent);
        EXPECT_EQ(recorder.expected, c.expected);
        EXPECT_EQ(recorder.status, c.status);
        EXPECT_EQ(recorder.body.value_or(QByteArray()), QByteArray::fromStdString(body));
    }
}

// A screen shows no more than a few figures a second: the first piece and the last are told at
// once, the pieces between them at most once per interval, and one held back is told when the
// interval ends even if nothing more comes.
TEST_F(DownloadBarTest, ProgressIsToldForTheFirstAndLastPiecesAtOnceAndAtMostOncePerIntervalBetween)
{
    GatedPieces pieces(server, "/track.mp3", pattern(4000), 4);
    platform::VirtualTime time; // stands still unless moved
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "to a file" : "in memory");
        QTemporaryDir folder;
        RecordingDelegate recorder;
        DownloadBar bar(server.url("/track.mp3"), 15, &recorder);
        if (toFile)
            bar.setDestinationFile(folder.filePath("track.part"));
        pieces.letGo(1);
        // The first piece is told at once, as 1000 / 4000 = 25.
        ASSERT_TRUE(waitFor([&] { return bar.receivedLength() == 1000; }));
        EXPECT_EQ(recorder.percents, std::vector<double>{25.0});

        pieces.letGo(2);
        ASSERT_TRUE(waitFor([&] { return bar.receivedLength() == 2000; }));
        EXPECT_EQ(recorder.percents, std::vector<double>{25.0}); // held back
        // Held back for exactly one interval: one millisecond short shows nothing new, and the
        // last millisecond releases 50.
        time.advance(DownloadBar::kProgressIntervalMs - 1);
        EXPECT_EQ(recorder.percents, std::vector<double>{25.0});
        time.advance(1);
        EXPECT_EQ(recorder.percents, (std::vector<double>{25.0, 50.0}));

        // Within the next interval: the third piece waits, the last one is told at once.
        pieces.letGo(3);
        // At 3000 bytes the 75 is held back. When the last piece then arrives, 100 is told at once
        // and the 75 is never told.
        ASSERT_TRUE(waitFor([&] { return bar.receivedLength() == 3000; }));
        EXPECT_EQ(recorder.percents, (std::vector<double>{25.0, 50.0}));
        pieces.letGo(4);
        ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
        EXPECT_EQ(recorder.percents, (std::vector<double>{25.0, 50.0, 100.0}));
        EXPECT_FALSE(recorder.error.has_value());
        // The file pass is the second request to this path, so it waits for two.
        ASSERT_TRUE(server.waitForRequests(toFile ? 2 : 1));
        // Resets the gate, so the next pass's request starts with every piece held back.
        pieces.letGo(0);
        time.advance(DownloadBar::kProgressIntervalMs); // nothing is left to tell
        EXPECT_EQ(recorder.percents.size(), 3u);
    }
}

// The time-out counts from the last data, not from the start: a transfer that keeps bringing
// data never runs out of time.
TEST_F(DownloadBarTest, TheTimeOutCountsFromTheLastData)
{
    GatedPieces pieces(server, "/track.mp3", pattern(4000), 4);
    platform::VirtualTime time;
    DownloadBar bar(server.url("/track.mp3"), 15, &delegate);
    pieces.letGo(1);
    ASSERT_TRUE(waitFor([&] { return bar.receivedLength() == 1000; }));
    // 10 s without data is under the 15 s limit, so the transfer keeps running.
    time.advance(10000);
    pieces.letGo(2);
    ASSERT_TRUE(waitFor([&] { return bar.receivedLength() == 2000; }));
    time.advance(14900); // 24.9 s from the start, 14.9 s from the last data
    EXPECT_FALSE(delegate.ended());
    time.advance(100);
    ASSERT_TRUE(delegate.error.has_value());
    EXPECT_EQ(*delegate.error, QStringLiteral("The request timed out."));
}

TEST_F(DownloadBarTest, ErrorStatusIsHandedOverWithItsBody)
{
    server.server().Get("/missing", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        res.set_content("<html>Not Found</html>", "text/html");
    });
    DownloadBar bar(server.url("/missing"), 15, &delegate);
    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
    // An error status is not a failure: the body comes through downloadBarFinished with the
    // status, and error stays empty.
    EXPECT_FALSE(delegate.error.has_value());
    EXPECT_EQ(delegate.status, 404);
    EXPECT_EQ(delegate.body.value_or(QByteArray()), QByteArray("<html>Not Found</html>"));
    EXPECT_EQ(bar.contentType(), QStringLiteral("text/html")); // the caller judges it too
}

TEST_F(DownloadBarTest, FailuresAreReportedOnceAndNeverAsABody)
{
    // The server is destroyed at the end of the block, which leaves a port with nothing listening
    // on it.
    int closedPort = 0;
    {
        LocalHttpServer gone;
        closedPort = gone.port();
    }
    // dropAfter 2 sends 2000 of the 4000 bytes and then cuts the connection.
    servePieces(server, "/dropped", pattern(4000), 4, 2);
    // A TLS server with a self-signed certificate; the test expects the bar to reject it before
    // any request is recorded.
    auto tls = LocalHttpServer::withSelfSignedCertificate();
    servePieces(*tls, "/track", pattern(4000), 4);

    struct Case { const char *name; QUrl url; };
    const Case cases[] = {
        {"dropped mid-body", server.url("/dropped")},
        {"untrusted certificate", tls->url("/track")},
        {"refused", QUrl(QStringLiteral("http://127.0.0.1:%1/a").arg(closedPort))},
        {"file scheme", QUrl("file:///etc/passwd")},
        {"ftp scheme", QUrl("ftp://127.0.0.1/a")},
        {"no address", QUrl()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDelegate recorder;
        DownloadBar bar(c.url, 15, &recorder);
        EXPECT_FALSE(recorder.ended()); // never from inside the constructor
        ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
        // Posted events are drained after the ending, so a second, late ending would still show up
        // in endings.
        ASSERT_TRUE(runPostedEvents());
        EXPECT_EQ(recorder.endings, 1);
        EXPECT_FALSE(recorder.body.has_value());
        ASSERT_TRUE(recorder.error.has_value());
        EXPECT_FALSE(recorder.error->isEmpty());
        EXPECT_FALSE(bar.isRunning());
    }
    ASSERT_TRUE(server.waitForRequests(1)); // recorded once cut off
    // Only the dropped transfer reached this server, and the TLS server recorded none.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(tls->requestCount(), 0u);
}

TEST_F(DownloadBarTest, StallPastTheTimeOutFails)
{
    servePieces(server, "/stall", pattern(4000), 4, 1, /*stall=*/true);
    platform::VirtualTime time;
    DownloadBar bar(server.url("/stall"), 15, &delegate);
    ASSERT_TRUE(waitFor([&] { return bar.receivedLength() == 1000; })); // the first piece, then silence

    time.advance(14900);
    EXPECT_FALSE(delegate.ended());
    time.advance(100);
    ASSERT_TRUE(delegate.error.has_value());
    EXPECT_FALSE(delegate.body.has_value());
    // Only the first piece's report came before the stall; the time-out adds no further percent.
    EXPECT_EQ(delegate.percents.size(), 1u);
    EXPECT_FALSE(bar.isRunning());
}

TEST_F(DownloadBarTest, StopCancelsWithNoCallbackAfterIt)
{
    servePieces(server, "/slow", pattern(8000), 8);
    {
        DownloadBar bar(server.url("/slow"), 15, &delegate);
        ASSERT_TRUE(waitFor([&] { return !delegate.percents.empty(); }));
        bar.stop();
        EXPECT_FALSE(bar.isRunning());
        const size_t ticks = delegate.percents.size();
        // Waits until the server is done with the cut-off request and then drains events, so any
        // late callback would be counted.
        ASSERT_TRUE(served("/slow", 1));
        ASSERT_TRUE(runPostedEvents());
        EXPECT_EQ(delegate.percents.size(), ticks);
        EXPECT_EQ(delegate.endings, 0);
    }
    {
        // Stopped from inside its own progress callback.
        RecordingDelegate recorder;
        // Stopping inside the first progress callback must leave exactly one percent and no
        // ending.
        recorder.onUpdate = [](DownloadBar *bar) { bar->stop(); };
        DownloadBar bar(server.url("/slow"), 15, &recorder);
        ASSERT_TRUE(served("/slow", 2));
        ASSERT_TRUE(runPostedEvents());
        EXPECT_EQ(recorder.percents.size(), 1u);
        EXPECT_EQ(recorder.endings, 0);
    }
    {
        // Stopped before the refusal of a bad address is reported.
        RecordingDelegate recorder;
        // The refusal of an ftp address is posted rather than called from the constructor, so
        // stopping at once means it is never told.
        DownloadBar bar(QUrl("ftp://x/y"), 15, &recorder);
        bar.stop();
        ASSERT_TRUE(runPostedEvents()); // the refusal is posted
        EXPECT_EQ(recorder.endings, 0);
    }
}

TEST_F(DownloadBarTest, DelegateMayDeleteTheBarOrGoAwayDuringTheTransfer)
{
    servePieces(server, "/slow", pattern(8000), 8);
    {
        // deleteLater from a callback, as the class screen does.
        QPointer<DownloadBar> bar = new DownloadBar(server.url("/slow"), 15, &delegate);
        // deleteLater takes effect on a later loop turn; the QPointer turns null once it has.
        delegate.onUpdate = [](DownloadBar *b) { b->deleteLater(); };
        ASSERT_TRUE(waitFor([&] { return bar.isNull(); }));
        ASSERT_TRUE(served("/slow", 1));
        ASSERT_TRUE(runPostedEvents());
        EXPECT_EQ(delegate.percents.size(), 1u);
        EXPECT_EQ(delegate.endings, 0);
    }
    {
        // Deleted outright inside the callback.
        RecordingDelegate recorder;
        QPointer<DownloadBar> bar = new DownloadBar(server.url("/slow"), 15, &recorder);
        recorder.onUpdate = [](DownloadBar *b) { delete b; };
        ASSERT_TRUE(waitFor([&] { return bar.isNull(); }));
        ASSERT_TRUE(served("/slow", 2));
        ASSERT_TRUE(runPostedEvents());
        EXPECT_EQ(recorder.percents.size(), 1u);
    }
    {
        // The delegate is destroyed while the bar runs: nobody is called.
        auto recorder = std::make_unique<RecordingDelegate>();
        DownloadBar bar(server.url("/slow"), 15, recorder.get());
        ASSERT_TRUE(waitFor([&] { return !recorder->percents.empty(); }));
        recorder.reset();
        // The transfer is left to end by itself; calling the destroyed delegate would touch freed
        // memory, so finishing cleanly is the check.
        ASSERT_TRUE(waitFor([&] { return !bar.isRunning(); }));
    }
}

TEST_F(DownloadBarTest, DelegateSeesEachAnswerOnceAndMayRefuseItBeforeAnyBodyIsKept)
{
    servePieces(server, "/track", pattern(4000), 4);
    server.server().Get("/missing", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        res.set_content("gone", "text/plain");
    });
    server.server().Get("/moved", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("/track");
    });
    // Registers its handlers on the same server; here it provides an answer that announces no
    // length.
    nettest::OversizedAnswers answers(server);
    QTemporaryDir folder;

    struct Case { const char *name; QString path; bool accept; int status; qint64 length; };
    // Each case expects exactly one question with the final answer's status and length. After a
    // redirect, that is the target's 200 and not the redirect itself.
    const Case cases[] = {
        {"accepted", "/track", true, 200, 4000},
        {"accepted after a redirect", "/moved", true, 200, 4000},
        {"refused", "/track", false, 200, 4000},
        {"refused with no length", nettest::OversizedAnswers::exact(4000, true), false, 200, -1},
        {"error status refused", "/missing", false, 404, 4},
    };
    for (const Case &c : cases) {
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (toFile ? ", to a file" : ", in memory"));
            const QString target = folder.filePath("track.part");
            RecordingDelegate recorder;
            recorder.onAnswer = [&](DownloadBar *bar) {
                // When the delegate is asked, no body byte has been counted or written, so a
                // refusal keeps nothing.
                EXPECT_EQ(bar->receivedLength(), 0);
                EXPECT_FALSE(QFileInfo::exists(target)); // nothing written yet
                return c.accept;
            };
            DownloadBar bar(server.url(c.path), 15, &recorder);
            if (toFile)
                bar.setDestinationFile(target);
            ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
            ASSERT_TRUE(runPostedEvents());

            EXPECT_EQ(recorder.answers, (std::vector<std::pair<int, qint64>>{{c.status, c.length}}));
            EXPECT_EQ(recorder.endings, 1);
            EXPECT_EQ(recorder.error.has_value(), !c.accept);
            EXPECT_EQ(bar.refusedByDelegate(), !c.accept);
            EXPECT_FALSE(bar.tooLarge());
            EXPECT_FALSE(bar.writeFailed());
            if (c.accept) {
                EXPECT_EQ(recorder.status, c.status);
                // Only a file ending sets receivedLength, so the in-memory pass leaves it at -1.
                EXPECT_EQ(recorder.receivedLength, toFile ? c.length : -1);
                QFile::remove(target);
            } else {
                EXPECT_TRUE(recorder.percents.empty());
                EXPECT_FALSE(recorder.body.has_value());
                EXPECT_FALSE(QFileInfo::exists(target));
            }
        }
    }

    // No answer, no question.
    RecordingDelegate recorder;
    // A connection to port 1 on loopback is expected to be refused, so there is no answer and
    // therefore no question.
    DownloadBar bar(QUrl("http://127.0.0.1:1/a"), 15, &recorder);
    ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
    EXPECT_TRUE(recorder.answers.empty());
    EXPECT_FALSE(bar.refusedByDelegate());

    // The delegate may stop or delete the bar while it is asked.
    for (const bool remove : {false, true}) {
        RecordingDelegate quiet;
        QPointer<DownloadBar> asked = new DownloadBar(server.url("/track"), 15, &quiet);
        quiet.onAnswer = [remove](DownloadBar *b) {
            if (remove)
                delete b;
            else
                b->stop();
            return true;
        };
        // The count is taken before the wait, so the next recorded request is this bar's.
        const size_t served = server.requestCount();
        ASSERT_TRUE(waitFor([&] { return !quiet.answers.empty(); }));
        ASSERT_TRUE(server.waitForRequests(served + 1)); // the server is done with the abandoned answer
        ASSERT_TRUE(runPostedEvents());
        EXPECT_EQ(quiet.endings, 0);
        EXPECT_TRUE(quiet.percents.empty());
        EXPECT_EQ(asked.isNull(), remove);
        // Deleting a null pointer does nothing, so this is correct both when the callback deleted
        // the bar and when it only stopped it.
        delete asked.data();
    }
}

// A hostile or broken server cannot make the bar keep more than its maximum, in memory or on disk.
TEST_F(DownloadBarTest, AnswersOverTheMaximumAreAbortedAndReportedAsTooLarge)
{
    using nettest::OversizedAnswers;
    constexpr qint64 kDefault = DownloadBar::kDefaultMaximumLength;
    // 500 MiB.
    EXPECT_EQ(kDefault, 500 * 1024 * 1024);
    QTemporaryDir folder;

    // Each case gives a path, a bound and whether the answer fits. The bound is set only when it
    // differs from the default.
    for (const OversizedAnswers::Case &c : OversizedAnswers::cases(kDefault)) {
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (toFile ? ", to a file" : ", in memory"));
            // A fresh server per case, so stoppedSoonAfter sees only this bar's request.
            LocalHttpServer hostile;
            OversizedAnswers answers(hostile);
            const QString target = folder.filePath("track.part");
            RecordingDelegate recorder;
            DownloadBar bar(hostile.url(c.path), 15, &recorder);
            EXPECT_EQ(bar.maximumLength(), kDefault);
            if (c.bound != kDefault)
                bar.setMaximumLength(c.bound);
            if (toFile)
                bar.setDestinationFile(target);
            ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
            ASSERT_TRUE(runPostedEvents());
            EXPECT_EQ(recorder.endings, 1);

            if (c.fits) {
                EXPECT_FALSE(recorder.error.has_value());
                // A fitting answer is exactly the bound in size, counted on disk or in the body.
                EXPECT_EQ(toFile ? recorder.receivedLength : recorder.body.value_or("").size(), c.bound);
                QFile::remove(target);
                continue;
            }
            ASSERT_TRUE(recorder.error.has_value());
            // The message names the bound, for example "4000 bytes allowed" for a bound of 4000.
            EXPECT_TRUE(recorder.error->contains(QString::number(c.bound) + " bytes allowed"))
                << qPrintable(*recorder.error);
            EXPECT_TRUE(bar.tooLarge());
            EXPECT_FALSE(bar.writeFailed());
            EXPECT_FALSE(bar.refusedByDelegate());
            EXPECT_FALSE(recorder.body.has_value());
            // The bar must not count more than the bound before it aborts.
            EXPECT_LE(bar.receivedLength(), c.bound);
            EXPECT_FALSE(QFileInfo::exists(target));
            if (c.path == "/announced") {
                // An answer that already announces too much is refused before the delegate is
                // asked.
                EXPECT_TRUE(recorder.answers.empty()); // refused before the delegate is asked
            }
            // The server must see the transfer cut soon after the bound, not run to its end.
            EXPECT_TRUE(answers.stoppedSoonAfter(c.path, c.bound));
        }
    }
}

// --- writing the body to a file as it arrives -------------------------------------------------

class DownloadBarToFileTest : public DownloadBarTest {
protected:
    QByteArray contents(const QString &path)
    {
        QFile file(path);
        // A missing file gives an empty array, so comparisons fail plainly.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList leftIn(const QString &path) { return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir folder;
};

TEST_F(DownloadBarToFileTest, EachChunkLandsInTheFileAsItArrives)
{
    const QByteArray data = pattern(4 * 65536);
    servePieces(server, "/track.mp3", data, 4);
    // None of these folders exist yet; the test expects the bar to create them.
    const QString target = folder.filePath("made/on/demand/track.part");

    DownloadBar bar(server.url("/track.mp3"), 15, &delegate);
    // The destination is set after construction, before control returns to the event loop, and the
    // test expects it to take effect.
    bar.setDestinationFile(target);
    std::vector<qint64> onDisk;
    delegate.onUpdate = [&](DownloadBar *b) {
        onDisk.push_back(QFileInfo(target).size());
        // At each report the file already holds exactly the bytes counted, so every chunk is
        // written before progress is told.
        EXPECT_EQ(onDisk.back(), b->receivedLength());
    };
    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));

    EXPECT_FALSE(delegate.error.has_value());
    EXPECT_FALSE(delegate.body.has_value()); // the file instead of the body
    EXPECT_EQ(delegate.file, target);
    EXPECT_EQ(delegate.receivedLength, data.size());
    EXPECT_EQ(delegate.status, 200);
    EXPECT_EQ(delegate.expected, data.size());
    EXPECT_EQ(contents(target), data);
    // Pieces may arrive together on a loaded machine, but some land before the end.
    ASSERT_GE(onDisk.size(), 2u);
    EXPECT_GT(onDisk.front(), 0);
    EXPECT_LT(onDisk.front(), data.size());
    EXPECT_DOUBLE_EQ(delegate.percents.back(), 100.0);

    // The file is the delegate's now: the bar's end leaves it.
    bar.stop();
    // Stopping after the file ending must leave the handed-over file untouched.
    EXPECT_EQ(contents(target), data);
}

TEST_F(DownloadBarToFileTest, ErrorStatusIsHandedOverWithItsFileAndUnclaimedFilesAreRemoved)
{
    server.server().Get("/missing", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        res.set_content("<html>Not Found</html>", "text/html");
    });
    {
        DownloadBar bar(server.url("/missing"), 15, &delegate);
        bar.setDestinationFile(folder.filePath("404.part"));
        ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
        EXPECT_EQ(delegate.status, 404);
        // 22 is the length of "<html>Not Found</html>".
        EXPECT_EQ(delegate.receivedLength, 22);
        EXPECT_EQ(contents(folder.filePath("404.part")), QByteArray("<html>Not Found</html>"));
    }
    QFile::remove(folder.filePath("404.part"));
    {
        // A delegate that takes no files is told with an empty body, and nothing is kept.
        RecordingDelegate recorder;
        recorder.takesFiles = false;
        DownloadBar bar(server.url("/missing"), 15, &recorder);
        bar.setDestinationFile(folder.filePath("404.part"));
        ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
        EXPECT_EQ(recorder.status, 404);
        // The body is present but empty, because the bytes went to the file, and that file was
        // then removed.
        EXPECT_EQ(recorder.body, QByteArray());
        EXPECT_FALSE(recorder.file.has_value());
    }
    EXPECT_TRUE(leftIn(folder.path()).isEmpty()) << qPrintable(leftIn(folder.path()).join(','));
}

// Until the file is handed over it is the bar's: however the transfer ends, nothing is left.
TEST_F(DownloadBarToFileTest, FailureStopOrTheBarsEndRemovesTheFile)
{
    servePieces(server, "/dropped", pattern(4000), 4, 2);
    servePieces(server, "/slow", pattern(8000), 8);
    servePieces(server, "/stall", pattern(4000), 4, 1, /*stall=*/true);
    platform::VirtualTime time;

    struct Case {
        const char *name;
        const char *path;
        std::function<void(DownloadBar &)> end; // after the first chunk
        bool failed;
        bool stopFromCallback = false;
    };
    const Case cases[] = {
        {"dropped mid-body", "/dropped", [](DownloadBar &) {}, true},
        {"stalled past the time-out", "/stall",
         [&time](DownloadBar &bar) {
             ASSERT_TRUE(waitFor([&] { return bar.receivedLength() == 1000; })); // the first piece, then silence
             // Exactly the 15 s limit after the first piece, so the time-out fires.
             time.advance(15000);
         },
         true},
        {"stopped", "/slow", [](DownloadBar &bar) { bar.stop(); }, false},
        {"stopped from its own progress callback", "/slow", [](DownloadBar &) {}, false, true},
    };
    // Both /slow cases use the same path, so the number of served requests to wait for grows by
    // one with each case.
    size_t slowServed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file, named after its index: 0.part to 3.part.
        const QString target = folder.filePath(QStringLiteral("%1.part").arg(&c - cases));
        RecordingDelegate recorder;
        if (c.stopFromCallback)
            recorder.onUpdate = [](DownloadBar *bar) { bar->stop(); };
        DownloadBar bar(server.url(c.path), 15, &recorder);
        bar.setDestinationFile(target);
        ASSERT_TRUE(waitFor([&] { return !recorder.percents.empty(); }));
        c.end(bar);
        if (c.failed) {
            ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
        } else {
            ASSERT_TRUE(served(c.path, ++slowServed));
            ASSERT_TRUE(runPostedEvents());
        }
        EXPECT_EQ(recorder.error.has_value(), c.failed);
        EXPECT_FALSE(recorder.file.has_value());
        EXPECT_FALSE(bar.writeFailed());
        // The target must be gone whether the transfer failed or was stopped.
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    {
        // Deleted by its delegate in the middle of the transfer.
        QPointer<DownloadBar> bar = new DownloadBar(server.url("/slow"), 15, &delegate);
        bar->setDestinationFile(folder.filePath("deleted.part"));
        delegate.onUpdate = [](DownloadBar *b) { delete b; };
        ASSERT_TRUE(waitFor([&] { return bar.isNull(); }));
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("deleted.part")));
    }
    EXPECT_TRUE(leftIn(folder.path()).isEmpty()) << qPrintable(leftIn(folder.path()).join(','));
}

TEST_F(DownloadBarToFileTest, AFileThatCannotBeWrittenFailsTheBarAsAWriteFailure)
{
    servePieces(server, "/track", pattern(4000), 4);
    // A plain file where the target's folder should be makes creating that folder fail.
    QFile blocker(folder.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    DownloadBar bar(server.url("/track"), 15, &delegate);
    bar.setDestinationFile(folder.filePath("not-a-folder/track.part"));
    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
    ASSERT_TRUE(runPostedEvents());
    EXPECT_EQ(delegate.endings, 1);
    ASSERT_TRUE(delegate.error.has_value());
    EXPECT_TRUE(bar.writeFailed());
    EXPECT_FALSE(delegate.file.has_value());
    // The write fails on the first chunk, before any progress is told.
    EXPECT_TRUE(delegate.percents.empty());
    // Only the blocking file remains; no partial target was left behind.
    EXPECT_EQ(leftIn(folder.path()), QStringList{"not-a-folder"});
}

} // namespace
