/*
 * Keeps artwork thumbnails as PNG files named by artwork id and fetches the missing ones. fetch
 * files each caller in m_waiting under the id, and only the first caller starts a background job.
 * That job reads, decodes and stores the picture, then passes it back to the main thread. There
 * finish takes the whole waiter list and calls each waiter whose context still lives. The id check
 * in filePath keeps every path inside the artwork folder.
 */
#include "library/QVArtworkThumbnails.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/net/UrlDataReader.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

QVArtworkThumbnails &QVArtworkThumbnails::shared()
{
    static QVArtworkThumbnails thumbnails;
    return thumbnails;
}

bool QVArtworkThumbnails::isArtworkFileName(const QString &name)
{
    // Only 1 to 19 ASCII digits pass: "123" does, while "", "12a" and "../x" fail, so no separator
    // or dot reaches a path.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,19}$"));
    return digits.match(name).hasMatch();
}

QString QVArtworkThumbnails::folderPath()
{
    return platform::Files::documentPath(QStringLiteral("ArtWorks"));
}

QString QVArtworkThumbnails::filePath(const QString &name)
{
    // An empty result tells every caller below that the name was refused.
    if (!isArtworkFileName(name))
        return {};
    return folderPath() + QLatin1Char('/') + name;
}

bool QVArtworkThumbnails::fileExists(const QString &name)
{
    const QString path = filePath(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QImage QVArtworkThumbnails::imageFromFile(const QString &name)
{
    const QString path = filePath(name);
    if (path.isEmpty())
        return {};
    return QImage(path);
}

bool QVArtworkThumbnails::saveImage(const QString &name, const QByteArray &png)
{
    const QString path = filePath(name);
    if (path.isEmpty())
        return false;
    QString error;
    if (!platform::Files::writeAtomically(path, png, &error)) {
        QV_LOG("could not store the thumbnail of artwork %s: %s", qPrintable(name), qPrintable(error));
        return false;
    }
    return true;
}

bool QVArtworkThumbnails::fetch(const QString &name, const QString &address, QObject *context, Done done)
{
    if (!isArtworkFileName(name)) {
        QV_LOG("refused an artwork id that is no number");
        return false;
    }
    // Checked before the append, because operator[] creates the entry and would make the first
    // caller look like a joiner.
    const bool running = m_waiting.contains(name);
    m_waiting[name].append({context, std::move(done)});
    if (running)
        return true;

    // The job captures copies of name and address; its image comes back through mainAsync, so
    // finish and m_waiting are only touched on the main thread.
    platform::Dispatch::blocking([name, address] {
        const QImage image = fetchAndStore(name, address);
        platform::Dispatch::mainAsync([name, image] { shared().finish(name, image); });
    });
    return true;
}

QImage QVArtworkThumbnails::fetchAndStore(const QString &name, const QString &address)
{
    const QUrl url(address);
    // Up to kTries (3) reads; an empty or undecodable reply uses up a try, and the next try starts
    // at once with no pause.
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const std::optional<QByteArray> data = platform::UrlDataReader::shared().read(url);
        if (!data || data->isEmpty())
            continue;
        QImage image;
        if (!image.loadFromData(*data))
            continue;
        QByteArray png;
        // Whatever format came back is encoded again as PNG before it is stored.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, "PNG"))
            saveImage(name, png); // a failed save still shows the picture
        return image;
    }
    return {};
}

void QVArtworkThumbnails::finish(const QString &name, const QImage &image)
{
    // take removes the entry before any callback runs, so a `done` that calls fetch again for the
    // same id starts a new fetch instead of joining this one.
    const QList<Waiter> waiters = m_waiting.take(name);
    // After a failed fetch the waiters are dropped without being called.
    if (image.isNull())
        return;
    for (const Waiter &waiter : waiters) {
        // The QPointer reads null once its context is deleted, so callbacks of screens that are
        // gone are skipped.
        if (waiter.context && waiter.done)
            waiter.done(image);
    }
}
