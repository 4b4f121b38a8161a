/*
 * Binds every load to one process-wide ImageCache and turns the QImage it gives into the result
 * map handed to the caller. LoadData takes the asynchronous path and
 * startTheBackgroundJobLoadImage the blocking one.
 */
#include "core/common/ImageLoader.h"

#include "core/common/ImageCache.h"

#include <QImage>

ImageLoader::ImageLoader(const QString &imageURL, QObject *handler, Action action, const QSize &size)
    : m_imageURL(imageURL)
    , m_handler(handler)
    , m_action(std::move(action))
    , m_size(size)
{
}

ImageCache &ImageLoader::cache()
{
    // Never destroyed: a load may still end while the process shuts down.
    static ImageCache *loaderCache = new ImageCache({kFolder, 1, kMaxSide, 0});
    return *loaderCache;
}

QString ImageLoader::cachePath(const QString &imageURL)
{
    return cache().filePath(ImageCache::cacheName(imageURL));
}

QVariantMap ImageLoader::result(const QString &imageURL, const QImage &image)
{
    QVariantMap answer{{kImageNameKey, imageURL}};
    if (!image.isNull())
        answer.insert(kImageKey, image);
    return answer;
}

void ImageLoader::LoadData() const
{
    if (!m_handler || !m_action)
        return;
    const QString address = m_imageURL;
    // Copied out so the callback needs nothing of this loader, which may be gone by the time it
    // runs.
    const Action action = m_action;
    cache().load(address, m_size, m_handler, [address, action](const QImage &image) { action(result(address, image)); });
}

QVariantMap ImageLoader::startTheBackgroundJobLoadImage(const QString &imageURL)
{
    return result(imageURL, cache().loadNow(imageURL));
}
