/*
 * Tests the artwork thumbnail cache: file names are checked, pictures are fetched from web
 * addresses and stored as PNG under the artwork folder, and callers are handed the decoded image
 * on the main thread. A local HTTP server offers a good picture, a 404 and an HTML page, and
 * counts the requests it has answered. The tests cover the name rules, one shared fetch per
 * artwork id, three tries before giving up, refusal of non-web addresses and of ids that could
 * reach outside the folder, and callers whose context object is destroyed before the result
 * arrives.
 */
#include "library/QVArtworkThumbnails.h"
#include "support/Pictures.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "support/LocalHttpServer.h"
#include "support/Wait.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>
#include <memory>

using testsupport::LocalHttpServer;
using testsupport::waitFor;

namespace {

QByteArray jpegOf(const QSize &size, const QColor &color)
{
    return testsupport::pictureBytes(size, color);
}

class ArtworkThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empties the artwork folder so each test starts with no stored files.
        QDir(QVArtworkThumbnails::folderPath()).removeRecursively();
        // Serves a 148×220 JPEG, so a PNG in the cache proves the picture was converted.
        server.server().Get("/thumb/good", [](const httplib::Request &, httplib::Response &res) {
            const QByteArray body = jpegOf(QSize(148, 220), Qt::red);
            res.set_content(body.constData(), size_t(body.size()), "image/jpeg");
        });
        server.server().Get("/thumb/missing", [](const httplib::Request &, httplib::Response &res) {
            // A 404 with a text body, one of the two responses that count as a failed try.
            res.status = 404;
            res.set_content("no such artwork", "text/plain");
        });
        server.server().Get("/thumb/text", [](const httplib::Request &, httplib::Response &res) {
            // Succeeds at the HTTP level but carries no picture, so decoding must fail.
            res.set_content("<html>not a picture</html>", "text/html");
        });
    }

    // Runs the fetch to its end: the background work, then its hand-over on the main thread.
    void settle(const QString &name)
    {
        // Finishes the background work first, then waits for the main-thread hand-over that ends
        // the fetch.
        platform::Dispatch::waitForBackground();
        ASSERT_TRUE(waitFor([&] { return !QVArtworkThumbnails::shared().isFetching(name); }));
    }

    QString address(const char *path) const { return server.url(QString::fromLatin1(path)).toString(); }

    LocalHttpServer server;
};

TEST_F(ArtworkThumbnailsTest, OnlyTheDecimalTextOfANumberNamesAFile)
{
    struct Case {
        const char *name;
        bool accepted;
    };
    // Only plain digits pass; signs, spaces, letters, path parts and the twenty-digit number are
    // all refused.
    for (const Case &c : {Case{"7", true}, Case{"1234567", true}, Case{"", false}, Case{"-3", false},
                          Case{"7a", false}, Case{" 7", false}, Case{"../7", false}, Case{"1/2", false},
                          Case{"..", false}, Case{"12345678901234567890", false}}) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(QVArtworkThumbnails::isArtworkFileName(name), c.accepted) << c.name;
        // filePath is empty exactly when the name is refused, so no path is ever built from a bad
        // name.
        EXPECT_EQ(QVArtworkThumbnails::filePath(name).isEmpty(), !c.accepted) << c.name;
    }
}

TEST_F(ArtworkThumbnailsTest, FetchStoresThePictureAsPngAndHandsItOver)
{
    QObject context;
    QImage received;
    ASSERT_TRUE(QVArtworkThumbnails::shared().fetch(QStringLiteral("31"), address("/thumb/good"), &context,
                                                    [&](const QImage &image) { received = image; }));
    settle(QStringLiteral("31"));

    EXPECT_EQ(received.size(), QSize(148, 220));
    const QString path = QVArtworkThumbnails::filePath(QStringLiteral("31"));
    EXPECT_EQ(path, platform::Files::documentPath(QStringLiteral("ArtWorks/31")));
    QImageReader reader(path);
    // Checked through the file's contents, not its name, which has no extension.
    EXPECT_EQ(reader.format(), QByteArray("png")) << "the cache holds PNG whatever was fetched";
    EXPECT_EQ(reader.size(), QSize(148, 220));
    // A single file in the folder shows the write left no temporary file behind.
    EXPECT_EQ(QDir(QVArtworkThumbnails::folderPath()).entryList(QDir::Files).size(), 1) << "no temporary file is left";
    // The server records a request once it has answered it, a moment after the client may have the answer.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ArtworkThumbnailsTest, CallersOfOneArtworkShareOneFetch)
{
    QObject first, second;
    int handed = 0;
    // Counts only non-null images, so a failed hand-over would not count.
    const auto count = [&](const QImage &image) { handed += image.isNull() ? 0 : 1; };
    QVArtworkThumbnails::shared().fetch(QStringLiteral("5"), address("/thumb/good"), &first, count);
    QVArtworkThumbnails::shared().fetch(QStringLiteral("5"), address("/thumb/good"), &second, count);
    // The first fetch is still running after the second call, so the second joins it instead of
    // starting another.
    EXPECT_TRUE(QVArtworkThumbnails::shared().isFetching(QStringLiteral("5")));
    settle(QStringLiteral("5"));

    ASSERT_TRUE(server.waitForRequests(1)); // recorded once answered
    EXPECT_EQ(server.requestCount(), 1u) << "one fetch per artwork at a time";
    // Both contexts are still alive, so each gets the picture from the one response.
    EXPECT_EQ(handed, 2) << "both callers get the picture";

    // Once it has ended, a new fetch goes out again.
    QVArtworkThumbnails::shared().fetch(QStringLiteral("5"), address("/thumb/good"), &first, count);
    settle(QStringLiteral("5"));
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ArtworkThumbnailsTest, ThreeFailedTriesEndSilentlyWithoutAFile)
{
    for (const char *path : {"/thumb/missing", "/thumb/text"}) {
        // The server lives for the whole test, so requests are counted from the total before each
        // route.
        const size_t before = server.requestCount();
        QObject context;
        bool handed = false;
        QVArtworkThumbnails::shared().fetch(QStringLiteral("8"), address(path), &context,
                                            [&](const QImage &) { handed = true; });
        settle(QStringLiteral("8"));
        ASSERT_TRUE(server.waitForRequests(before + 3)) << path; // recorded once answered
        // Each failing route is asked three times, and no picture or file results.
        EXPECT_EQ(server.requestCount() - before, 3u) << path;
        EXPECT_FALSE(handed) << path;
        EXPECT_FALSE(QVArtworkThumbnails::fileExists(QStringLiteral("8"))) << path;
    }
}

TEST_F(ArtworkThumbnailsTest, AddressesThatAreNoWebAddressAreNeverRead)
{
    QObject context;
    bool handed = false;
    QFile secret(platform::Files::documentPath(QStringLiteral("secret.png")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(jpegOf(QSize(4, 4), Qt::blue));
    secret.close();

    // A file URL to a real picture on the device is refused, so neither a hand-over nor a stored
    // file follows.
    QVArtworkThumbnails::shared().fetch(QStringLiteral("9"), QUrl::fromLocalFile(secret.fileName()).toString(), &context,
                                        [&](const QImage &) { handed = true; });
    settle(QStringLiteral("9"));
    EXPECT_FALSE(handed);
    EXPECT_FALSE(QVArtworkThumbnails::fileExists(QStringLiteral("9")));
}

TEST_F(ArtworkThumbnailsTest, AnIdThatIsNoNumberIsRefusedBeforeAnythingHappens)
{
    QObject context;
    // An id holding a path is refused at once: fetch returns false and saveImage writes nothing.
    EXPECT_FALSE(QVArtworkThumbnails::shared().fetch(QStringLiteral("../../Quorvane.sqlite"), address("/thumb/good"),
                                                     &context, [](const QImage &) {}));
    EXPECT_FALSE(QVArtworkThumbnails::saveImage(QStringLiteral("../escape"), QByteArray("x")));
    platform::Dispatch::waitForBackground();
    // After the background queue drains, no request has reached the server.
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(QFile::exists(platform::Files::documentPath(QStringLiteral("escape"))));
}

TEST_F(ArtworkThumbnailsTest, NothingIsHandedToACallerThatIsGone)
{
    auto context = std::make_unique<QObject>();
    bool handed = false;
    QVArtworkThumbnails::shared().fetch(QStringLiteral("12"), address("/thumb/good"), context.get(),
                                        [&](const QImage &) { handed = true; });
    // The context is destroyed before the fetch ends, so its callback must not run.
    context.reset();
    settle(QStringLiteral("12"));
    EXPECT_FALSE(handed);
    // The picture is stored anyway, so a later caller can use it without fetching.
    EXPECT_TRUE(QVArtworkThumbnails::fileExists(QStringLiteral("12"))) << "the picture is still kept for next time";
}

} // namespace
