// The image loader: its file cache, its bounds, and its answers on the main thread.
#include "core/common/ImageCache.h"
#include "core/common/ImageLoader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/UrlDataReader.h"
#include "support/FreshDocumentsTest.h"
#include "support/LocalHttpServer.h"
#include "support/Pictures.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSemaphore>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>

using testsupport::LocalHttpServer;
using testsupport::pictureBytes;
using testsupport::waitFor;

namespace {

// Computes CRC-32 bit by bit, as PNG chunks carry it: 0u - (crc & 1u) is all ones when the low bit
// is set and zero otherwise, so the polynomial is XORed in only on a set bit, without a branch.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG chunk is the data's length in big-endian, then the type, the data, and the CRC of type and
// data only, never of the length.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    char length[4], crc[4];
    qToBigEndian(quint32(data.size()), length);
    qToBigEndian(crc32(type + data), crc);
    return QByteArray(length, 4) + type + data + QByteArray(crc, 4);
}

// A black one-bit PNG of `width` × `height` pixels: a few kilobytes, whatever its size.
QByteArray monoPng(quint32 width, quint32 height)
{
    // The 13-byte IHDR: width and height fill the first eight bytes below, followed by bit depth 1
    // and zero for colour type, compression, filter and interlace, which PNG reads as one-bit
    // greyscale.
    char header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    qToBigEndian(width, header);
    qToBigEndian(height, header + 4);
    // Each row is a filter byte plus one bit per pixel rounded up to whole bytes, so a width of
    // 8000 gives 1 + 1000 = 1001 bytes a row; the rows are all zeros and compress to almost
    // nothing.
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
    // qCompress puts a four-byte length before its zlib stream; mid(4) drops it, since IDAT holds
    // the bare stream.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", QByteArray(header, 13))
        + pngChunk("IDAT", qCompress(rows, 9).mid(4)) + pngChunk("IEND", {});
}

// Answers fixed bodies by address and counts the reads; a gate can hold the reads back.
class ScriptedReader : public platform::UrlDataReader {
public:
    std::optional<QByteArray> read(const QUrl &url) override
    {
        // The read is counted before the gate, so a held read already shows in reads and a test
        // can wait for it before releasing the gate.
        reads.fetch_add(1);
        if (gated)
            gate.acquire();
        // bodies is touched only under the mutex, since loads call read() while the test may call
        // set().
        QMutexLocker lock(&mutex);
        const auto found = bodies.constFind(url.toString());
        return found == bodies.constEnd() ? std::nullopt : std::optional<QByteArray>(*found);
    }
    void set(const QString &url, const QByteArray &body)
    {
        QMutexLocker lock(&mutex);
        bodies.insert(url, body);
    }

    // reads and gated are atomics, so the test reads and changes them without the mutex; gate
    // holds each gated read until the test releases permits.
    QMutex mutex;
    QHash<QString, QByteArray> bodies;
    std::atomic<int> reads{0};
    std::atomic<bool> gated{false};
    QSemaphore gate;
};

class ImageLoaderTest : public FreshDocumentsTest {
protected:
    void TearDown() override
    {
        // Background work and in-flight loads are drained before the reader is uninstalled, so no
        // load is still reading through it at that point.
        platform::Dispatch::waitForBackground();
        waitFor([] { return ImageLoader::cache().loadsInFlight() == 0; });
        platform::UrlDataReader::install(nullptr);
        FreshDocumentsTest::TearDown();
    }

    ScriptedReader *installReader()
    {
        // The installed slot takes ownership; the raw pointer is kept so the test can script
        // bodies and check reads.
        auto reader = std::make_unique<ScriptedReader>();
        ScriptedReader *raw = reader.get();
        platform::UrlDataReader::install(std::move(reader));
        return raw;
    }

    // Loads `address` and waits for the one answer.
    QVariantMap load(const QString &address, const QSize &size = {})
    {
        QVariantMap answer;
        int answers = 0;
        // The loader is a temporary: LoadData() starts the work, and the lambda writes locals
        // captured by reference, so load() must not return before the answer has come.
        ImageLoader(address, &handler, [&](const QVariantMap &result) {
            EXPECT_TRUE(platform::Dispatch::isMainThread());
            answer = result;
            ++answers;
        }, size).LoadData();
        EXPECT_TRUE(waitFor([&] { return answers > 0; }));
        // After the first answer, background work and posted events are run out so that a second,
        // late answer would still be counted before answers is checked to be one.
        platform::Dispatch::waitForBackground();
        EXPECT_TRUE(testsupport::runPostedEvents());
        EXPECT_EQ(answers, 1);
        return answer;
    }

    static QImage imageOf(const QVariantMap &answer) { return answer.value(ImageLoader::kImageKey).value<QImage>(); }
    QStringList cachedFiles() const
    {
        return QDir(ImageLoader::cache().folderPath()).entryList(QDir::Files | QDir::Hidden);
    }

    QObject handler;
};

TEST_F(ImageLoaderTest, SecondLoadIsServedFromTheFileWithoutARequest)
{
    LocalHttpServer server;
    server.server().Get("/photo.jpg", [](const httplib::Request &, httplib::Response &res) {
        const QByteArray body = pictureBytes(QSize(40, 30), Qt::red);
        res.set_content(body.constData(), size_t(body.size()), "image/jpeg");
    });
    const QString address = server.url(QStringLiteral("/photo.jpg")).toString();

    const QVariantMap first = load(address);
    EXPECT_EQ(first.value(ImageLoader::kImageNameKey).toString(), address);
    EXPECT_EQ(imageOf(first).size(), QSize(40, 30));
    // The file is named by cacheName(address) and sits in the ImageCache folder under the test's
    // documents.
    const QString file = ImageLoader::cachePath(address);
    EXPECT_EQ(QFileInfo(file).fileName(), ImageCache::cacheName(address));
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(path(QStringLiteral("ImageCache"))).absolutePath());
    EXPECT_EQ(QImageReader(file).format(), QByteArray("png")) << "stored as PNG whatever came";

    const QVariantMap second = load(address);
    EXPECT_EQ(imageOf(second).size(), QSize(40, 30));
    EXPECT_EQ(imageOf(second).pixelColor(5, 5).red(), imageOf(first).pixelColor(5, 5).red());
    // The server records a request only after answering it, so the count is awaited first; a count
    // of one proves the second load came from the file.
    ASSERT_TRUE(server.waitForRequests(1)); // recorded once answered
    EXPECT_EQ(server.requestCount(), 1u);

    const QVariantMap scaled = load(address, QSize(64, 20));
    EXPECT_EQ(imageOf(scaled).size(), QSize(64, 20)) << "handed over at the size asked";
    EXPECT_EQ(QImage(file).size(), QSize(40, 30)) << "the file keeps the picture's own size";
}

TEST_F(ImageLoaderTest, AddressesAreKeptApartAndNeverLeaveTheCacheFolder)
{
    LocalHttpServer server;
    server.server().Get("/a/b.png", [](const httplib::Request &, httplib::Response &res) {
        const QByteArray body = pictureBytes(QSize(10, 10), Qt::red, "PNG");
        res.set_content(body.constData(), size_t(body.size()), "image/png");
    });
    server.server().Get("/ab.png", [](const httplib::Request &, httplib::Response &res) {
        const QByteArray body = pictureBytes(QSize(12, 12), Qt::blue, "PNG");
        res.set_content(body.constData(), size_t(body.size()), "image/png");
    });
    // The two paths differ only by a slash, so a cache name that dropped slashes would give both
    // one file; two files and two requests rule that out.
    const QString slashed = server.url(QStringLiteral("/a/b.png")).toString();
    const QString joined = server.url(QStringLiteral("/ab.png")).toString();

    EXPECT_EQ(imageOf(load(slashed)).size(), QSize(10, 10));
    EXPECT_EQ(imageOf(load(joined)).size(), QSize(12, 12)) << "not the file of the other address";
    EXPECT_EQ(imageOf(load(slashed)).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cachedFiles().size(), 2);
    ASSERT_TRUE(server.waitForRequests(2)); // recorded once answered
    EXPECT_EQ(server.requestCount(), 2u);

    const QString folder = QDir(ImageLoader::cache().folderPath()).absolutePath();
    // Addresses with "..", a query holding slashes, and an empty address must each map to a file
    // inside the cache folder whose name isCacheName accepts.
    for (const QString &address : {QStringLiteral("http://h/../../x"), QStringLiteral("../../etc/passwd"),
                                   QStringLiteral("http://h/a?b/../../c"), QString()}) {
        const QString file = ImageLoader::cachePath(address);
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder) << address.toStdString();
        EXPECT_TRUE(ImageCache::isCacheName(QFileInfo(file).fileName()));
    }
}

TEST_F(ImageLoaderTest, LoadWithoutNetworkAnswersOnlyTheNameAndStoresNothing)
{
    // Port 1 refuses the connection, so the answer holds only the name key and no file is written.
    const QString address = QStringLiteral("http://127.0.0.1:1/photo.jpg"); // nothing listens there
    const QVariantMap answer = load(address);
    EXPECT_EQ(answer, (QVariantMap{{ImageLoader::kImageNameKey, address}}));
    EXPECT_TRUE(cachedFiles().isEmpty());
}

TEST_F(ImageLoaderTest, RefusedOrBrokenPicturesAreNeitherShownNorStored)
{
    ScriptedReader *reader = installReader();
    const QByteArray jpeg = pictureBytes(QSize(8, 8), Qt::green);
    struct Case {
        const char *what;
        QString address;
        QByteArray body;
        int reads;
    };
    // reads is 1 where the body is fetched and then refused, and 0 where the address is refused
    // before any read: the file and ftp schemes and the empty address.
    const QList<Case> cases{
        {"broken picture", "http://pictures.test/broken.jpg", QByteArray("this is no picture"), 1},
        {"truncated picture", "http://pictures.test/cut.jpg", jpeg.left(jpeg.size() / 3), 1},
        {"too many pixels", "http://pictures.test/huge.png", monoPng(8000, 5001), 1},
        {"too many bytes", "http://pictures.test/padded.jpg", jpeg + QByteArray(20 * 1024 * 1024, '\0'), 1},
        {"file address", "file:///etc/hostname", jpeg, 0},
        {"ftp address", "ftp://pictures.test/a.jpg", jpeg, 0},
        {"no address", "", jpeg, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reader->set(c.address, c.body);
        reader->reads = 0;
        const QVariantMap answer = load(c.address);
        EXPECT_FALSE(answer.contains(ImageLoader::kImageKey));
        EXPECT_EQ(answer.value(ImageLoader::kImageNameKey).toString(), c.address);
        EXPECT_EQ(reader->reads.load(), c.reads);
        EXPECT_TRUE(cachedFiles().isEmpty());
    }

    // Just within both bounds: shown (a large one no larger than the loader keeps pictures).
    reader->set(QStringLiteral("http://pictures.test/fine.jpg"), jpeg + QByteArray(20 * 1024 * 1024 - jpeg.size(), '\0'));
    // 8000 × 5000 = 40,000,000 pixels passes while one more row is refused, and a body of exactly
    // 20 × 1024 × 1024 = 20,971,520 bytes passes while one longer by a whole JPEG is refused.
    EXPECT_EQ(imageOf(load(QStringLiteral("http://pictures.test/fine.jpg"))).size(), QSize(8, 8));
    reader->set(QStringLiteral("http://pictures.test/large.png"), monoPng(8000, 5000));
    // The large picture comes back kMaxSide wide, and its height keeps the 8:5 ratio.
    EXPECT_EQ(imageOf(load(QStringLiteral("http://pictures.test/large.png"))).size(),
              QSize(ImageLoader::kMaxSide, ImageLoader::kMaxSide * 5 / 8));
}

TEST_F(ImageLoaderTest, StoredFileThatDoesNotDecodeIsFetchedAgain)
{
    ScriptedReader *reader = installReader();
    const QString address = QStringLiteral("http://pictures.test/photo.jpg");
    reader->set(address, pictureBytes(QSize(20, 10), Qt::blue));
    // The cache is seeded under the address's name with a PNG-like header cut short, so the first
    // load finds a file that does not decode.
    ASSERT_TRUE(ImageLoader::cache().saveImage(ImageCache::cacheName(address), QByteArray("\x89PNG cut short")));

    EXPECT_EQ(imageOf(load(address)).size(), QSize(20, 10));
    // One read shows that the broken file led to a fresh fetch and not to an empty answer.
    EXPECT_EQ(reader->reads.load(), 1);
    EXPECT_EQ(QImage(ImageLoader::cachePath(address)).size(), QSize(20, 10)) << "the file is whole now";
}

TEST_F(ImageLoaderTest, LoadsOfOneAddressAtTheSameMomentShareOneFetch)
{
    ScriptedReader *reader = installReader();
    const QString address = QStringLiteral("http://pictures.test/shared.jpg");
    reader->set(address, pictureBytes(QSize(16, 16), Qt::yellow));
    // With the gate closed the first fetch is held, so the other loads start while it is still in
    // flight.
    reader->gated = true;

    QList<QSize> sizes;
    QObject gone;
    auto *goneEarly = new QObject;
    for (QObject *target : {&handler, &gone, goneEarly}) {
        const QSize size = target == &gone ? QSize(8, 4) : QSize(); // another size joins all the same
        ImageLoader(address, target, [&](const QVariantMap &r) { sizes << imageOf(r).size(); }, size).LoadData();
    }
    // goneEarly is deleted while the fetch is still held, so only handler and gone answer, and two
    // sizes are awaited below.
    delete goneEarly; // its answer is dropped
    ASSERT_TRUE(waitFor([&] { return reader->reads.load() == 1; }));
    // Ten permits are more than this test's reads need, so no read stays blocked; reads must still
    // be 1 at the end.
    reader->gate.release(10);
    ASSERT_TRUE(waitFor([&] { return sizes.size() == 2; }));
    platform::Dispatch::waitForBackground();
    ASSERT_TRUE(testsupport::runPostedEvents());
    // handler answers first at the picture's own 16×16, then gone at the 8×4 it asked for.
    EXPECT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(8, 4)}));
    EXPECT_EQ(reader->reads.load(), 1);
}

} // namespace
