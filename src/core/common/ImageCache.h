#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>

class QIODevice;

// A folder of pictures fetched from addresses, under the data folder. A picture's file is named
// by the SHA-256 digest of its whole address, so two addresses never share a file and no address
// can name a path outside the folder; the file holds the picture as PNG, written whole or not at
// all. Loads run on the platform's pool for blocking work and answer on the main thread; loads of
// one address asked while one is on its way join it instead of fetching again, whatever size
// each asks for.
//
// Only http and https addresses are fetched. A download larger than kMaxDownloadBytes, or a
// picture of more than kMaxPixels (read from its header, before decoding), is refused.
class ImageCache {
public:
    static constexpr qint64 kMaxDownloadBytes = 20LL * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 40'000'000;

    struct Options {
        QString folder;        // relative to the data folder
        int tries = 1;         // fetches of one load before it gives up
        int storedMaxSide = 0; // > 0: pictures are stored scaled down to fit this many pixels
        qint64 memoryBytes = 0; // > 0: pictures handed over are also kept in memory, up to this
    };

    explicit ImageCache(Options options);
    ImageCache(const ImageCache &) = delete;
    ImageCache &operator=(const ImageCache &) = delete;

    // The file name of an address: the hex SHA-256 of its UTF-8 text.
    static QString cacheName(const QString &address);
    static bool isCacheName(const QString &name);
    static bool isFetchable(const QString &address);

    // The picture in `device`, or null when it is none or has more than kMaxPixels. Scaled down
    // while decoding to fit a square of `maxSide` pixels when maxSide > 0. `ownSize`, when
    // given, receives the picture's own size.
    static QImage decode(QIODevice *device, int maxSide = 0, QSize *ownSize = nullptr);
    // The same for downloaded bytes, refused whole past kMaxDownloadBytes.
    static QImage decodeDownloaded(const QByteArray &data, int maxSide = 0);
    static QByteArray pngData(const QImage &image);

    QString folderPath() const;
    // The file of a cache name; empty for anything that is not one.
    QString filePath(const QString &name) const;
    bool fileExists(const QString &name) const;
    // The picture of the file, scaled down to fit the stored size; null when it is missing or
    // does not decode. `ownSize`, when given, receives the size the file holds.
    QImage imageFromFile(const QString &name, QSize *ownSize = nullptr) const;
    // Writes the file whole or not at all (the folder is made when missing).
    bool saveImage(const QString &name, const QByteArray &png) const;

    // Blocking, never on the main thread: the stored picture of the address, else a fetch (up to
    // `tries`) that is stored. Null when nothing could be had. A stored file that does not decode
    // is fetched again and replaced; one larger than the stored size (kept by an earlier
    // version) is stored again at that size.
    QImage loadNow(const QString &address) const;

    using Done = std::function<void(const QImage &image)>;
    // Hands the picture of `address` to `done` on the main thread (a null image when there is
    // none), scaled to exactly `size` when it is valid; nothing when `context` is gone by then.
    // With a memory budget, a picture already in memory is handed over before this returns.
    void load(const QString &address, const QSize &size, QObject *context, Done done);

    // The picture kept in memory for the address and size, or null.
    QImage memoryImage(const QString &address, const QSize &size) const;
    void clearMemory();
    bool isLoading(const QString &address) const;
    // Loads started and not yet answered on the main thread.
    int loadsInFlight() const;

private:
    struct Waiter {
        QPointer<QObject> context;
        bool hasContext = false;
        QSize size;
        Done done;
    };
    static QString key(const QString &address, const QSize &size);
    QImage fetchAndStore(const QString &address) const;
    // Main thread: hands each waiter its picture (`images` by size; null: none).
    void finish(const QString &address, const QList<Waiter> &waiters, const QHash<QString, QImage> &images);

    Options m_options;
    mutable QMutex m_mutex;
    QHash<QString, QList<Waiter>> m_waiting; // by address
    int m_loads = 0;
    QCache<QString, QImage> m_memory;
};
