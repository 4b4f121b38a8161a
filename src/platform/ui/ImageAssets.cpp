#include "platform/ui/ImageAssets.h"

#include <QImageReader>

namespace platform {

QString ImageAssets::path(const QString &name)
{
    return QStringLiteral(":/images/") + name;
}

QImage ImageAssets::image(const QString &name)
{
    QImage image(path(name));
    if (!image.isNull())
        image.setDevicePixelRatio(kScale);
    return image;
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
