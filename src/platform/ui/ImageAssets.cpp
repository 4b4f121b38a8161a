#include "platform/ui/ImageAssets.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>

#include <future>

namespace platform {

namespace {
QImage decode(const QString &path)
{
    QImage image(path);
    if (!image.isNull())
        image.setDevicePixelRatio(ImageAssets::kScale);
    return image;
}

struct Preloads {
    QMutex mutex;
    QHash<QString, std::shared_future<QImage>> byName;
};

Preloads &preloads()
{
    static auto *p = new Preloads;
    return *p;
}
} // namespace

QString ImageAssets::path(const QString &name)
{
    return QStringLiteral(":/images/") + name;
}

QImage ImageAssets::image(const QString &name)
{
    std::shared_future<QImage> preloaded;
    {
        QMutexLocker lock(&preloads().mutex);
        preloaded = preloads().byName.take(name);
    }
    return preloaded.valid() ? preloaded.get() : decode(path(name));
}

void ImageAssets::preload(const QString &name)
{
    QMutexLocker lock(&preloads().mutex);
    if (!preloads().byName.contains(name))
        preloads().byName.insert(name, std::async(std::launch::async, decode, path(name)).share());
}

QPixmap ImageAssets::pixmap(const QString &name)
{
    return QPixmap::fromImage(image(name));
}

QSizeF ImageAssets::pointSize(const QString &name)
{
    const QSize pixels = QImageReader(path(name)).size();
    return pixels.isValid() ? QSizeF(pixels) / kScale : QSizeF();
}

} // namespace platform
