/*
 * Loads pictures by address from a memory cache, then from a folder of PNG files named by the
 * SHA-256 of the address, then by HTTP download. load() answers at once from memory. Otherwise it
 * queues a waiter per address and runs one blocking load for all waiters of that address, scaling
 * each size asked for there. finish() then fills the memory cache and calls back on the main
 * thread. m_mutex guards the memory cache, the waiting lists and the load count.
 */
#include "core/common/ImageCache.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlDataReader.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

ImageCache::ImageCache(Options options)
    : m_options(std::move(options))
{
    // A negative budget becomes 0; each entry's cost is its size in bytes.
    m_memory.setMaxCost(qMax<qint64>(0, m_options.memoryBytes));
}

QString ImageCache::cacheName(const QString &address)
{
    // 64 lowercase hex characters, the only form isCacheName() and filePath() accept.
    return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool ImageCache::isCacheName(const QString &name)
{
    // filePath() builds paths only from names of the form cacheName() makes.
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    return digest.match(name).hasMatch();
}

bool ImageCache::isFetchable(const QString &address)
{
    return platform::HttpClient::isFetchable(QUrl(address));
}

QImage ImageCache::decode(QIODevice *device, int maxSide, QSize *ownSize)
{
    QImageReader reader(device);
    const QSize size = reader.size();
    if (ownSize)
        *ownSize = size;
    // The size comes from the header before any decoding. An unreadable header, or more than
    // kMaxPixels pixels, returns a null image without decoding.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels) {
        if (size.isValid())
            QV_LOG("refused a picture of %d x %d pixels", size.width(), size.height());
        return {};
    }
    // Qt's own limit (128 MB) would refuse pictures within ours: room for 4 bytes a pixel.
    reader.setAllocationLimit(int((kMaxPixels * 4) >> 20) + 1);
    if (maxSide > 0 && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

QImage ImageCache::decodeDownloaded(const QByteArray &data, int maxSide)
{
    // Oversized downloads are refused before any decoding.
    if (data.size() > kMaxDownloadBytes) {
        QV_LOG("refused a picture of %lld bytes", qint64(data.size()));
        return {};
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, maxSide);
}

QByteArray ImageCache::pngData(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode returns empty, which saveImage() refuses.
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

QString ImageCache::folderPath() const
{
    return platform::Files::documentPath(m_options.folder);
}

QString ImageCache::filePath(const QString &name) const
{
    // A name that is not a cache name gives an empty path, which every caller here treats as
    // absent.
    if (!isCacheName(name))
        return {};
    return folderPath() + QLatin1Char('/') + name;
}

bool ImageCache::fileExists(const QString &name) const
{
    const QString path = filePath(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QImage ImageCache::imageFromFile(const QString &name, QSize *ownSize) const
{
    const QString path = filePath(name);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Our own PNG: bounded by its pixels, not by the download limit.
    return decode(&file, m_options.storedMaxSide, ownSize);
}

bool ImageCache::saveImage(const QString &name, const QByteArray &png) const
{
    const QString path = filePath(name);
    if (path.isEmpty() || png.isEmpty())
        return false;
    QString error;
    if (!platform::Files::writeAtomically(path, png, &error)) {
        QV_LOG("could not store a picture in %s: %s", qPrintable(m_options.folder), qPrintable(error));
        return false;
    }
    return true;
}

QImage ImageCache::loadNow(const QString &address) const
{
    const QString name = cacheName(address);
    if (fileExists(name)) {
        QSize ownSize;
        const QImage stored = imageFromFile(name, &ownSize);
        if (!stored.isNull()) {
            // Kept larger than it is used: stored again at its size, so the large decode happens once.
            if (stored.size() != ownSize)
                saveImage(name, pngData(stored));
            return stored;
        }
        // The download below overwrites the file when it succeeds.
        QV_LOG("a stored picture in %s does not decode; fetching it again", qPrintable(m_options.folder));
    }
    return fetchAndStore(address);
}

QImage ImageCache::fetchAndStore(const QString &address) const
{
    if (!isFetchable(address)) {
        QV_LOG("refused to fetch a picture from a non-HTTP address");
        return {};
    }
    const QUrl url(address);
    // At least one attempt is made even when tries is 0 or negative. An empty or undecodable
    // download counts as a failed attempt.
    for (int attempt = 1; attempt <= qMax(1, m_options.tries); ++attempt) {
        const std::optional<QByteArray> data = platform::UrlDataReader::shared().read(url);
        if (!data || data->isEmpty())
            continue;
        const QImage image = decodeDownloaded(*data, m_options.storedMaxSide);
        if (image.isNull())
            continue;
        saveImage(cacheName(address), pngData(image)); // a failed save still hands the picture over
        return image;
    }
    return {};
}

QString ImageCache::key(const QString &address, const QSize &size)
{
    // The size follows a newline, so "a" at 40×30 keys as "a\n40x30". An invalid size keys the
    // address alone, for the image at its stored size.
    return size.isValid() ? address + QStringLiteral("\n%1x%2").arg(size.width()).arg(size.height()) : address;
}

void ImageCache::load(const QString &address, const QSize &size, QObject *context, Done done)
{
    {
        QMutexLocker lock(&m_mutex);
        if (const QImage *kept = m_memory.object(key(address, size))) {
            const QImage image = *kept;
            lock.unlock();
            if (done)
                done(image);
            return;
        }
        // Waiters of one address share one load: only the caller that finds no list starts it, and
        // later ones only append.
        const bool running = m_waiting.contains(address);
        // hasContext tells a waiter given no context, which is always called, from one whose
        // context may be gone by the time finish() runs.
        m_waiting[address].append({context, context != nullptr, size, std::move(done)});
        if (running)
            return;
        // Counts addresses whose load has started and whose finish() has not yet ended.
        ++m_loads;
    }
    // The file read and the download run outside the lock.
    platform::Dispatch::blocking([this, address] {
        const QImage image = loadNow(address);
        QList<Waiter> waiters;
        {
            QMutexLocker lock(&m_mutex);
            waiters = m_waiting.take(address); // later callers start a load of their own
        }
        // Each size asked for, scaled here rather than on the main thread.
        QHash<QString, QImage> images;
        for (const Waiter &waiter : waiters) {
            const QString k = key(address, waiter.size);
            // Waiters asking for the same size share one scaled image.
            if (images.contains(k))
                continue;
            const bool scale = !image.isNull() && waiter.size.isValid() && image.size() != waiter.size;
            // IgnoreAspectRatio: the size asked for is used exactly.
            images.insert(k, scale ? image.scaled(waiter.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image);
        }
        platform::Dispatch::mainAsync([this, address, waiters, images] { finish(address, waiters, images); });
    });
}

void ImageCache::finish(const QString &address, const QList<Waiter> &waiters, const QHash<QString, QImage> &images)
{
    // With no memory budget nothing is kept, but the callbacks still get the images.
    if (m_options.memoryBytes > 0) {
        QMutexLocker lock(&m_mutex);
        for (auto it = images.constBegin(); it != images.constEnd(); ++it) {
            if (!it.value().isNull())
                m_memory.insert(it.key(), new QImage(it.value()), qMax<qint64>(1, it.value().sizeInBytes()));
        }
    }
    for (const Waiter &waiter : waiters) {
        if ((!waiter.hasContext || waiter.context) && waiter.done)
            waiter.done(images.value(key(address, waiter.size)));
    }
    // Counted down only now, so a load asked for by an answer keeps the count above zero.
    QMutexLocker lock(&m_mutex);
    --m_loads;
}

QImage ImageCache::memoryImage(const QString &address, const QSize &size) const
{
    QMutexLocker lock(&m_mutex);
    const QImage *kept = m_memory.object(key(address, size));
    // Reads only the memory cache; it never touches the disk or the network.
    return kept ? *kept : QImage();
}

void ImageCache::clearMemory()
{
    QMutexLocker lock(&m_mutex);
    m_memory.clear();
}

bool ImageCache::isLoading(const QString &address) const
{
    QMutexLocker lock(&m_mutex);
    // True from the first load() until the worker takes the waiters, before their callbacks run.
    return m_waiting.contains(address);
}

int ImageCache::loadsInFlight() const
{
    QMutexLocker lock(&m_mutex);
    return m_loads;
}
