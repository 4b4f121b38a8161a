#include "platform/ui/Image.h"

#include "platform/foundation/Log.h"

#include <QFile>
#include <QSet>

namespace platform {

namespace {
constexpr qreal kResourceScale = 2.0;
}

QImage Image::named(const QString &name)
{
    if (name.isEmpty())
        return {};
    for (const QString &path : {QStringLiteral(":/images/") + name, QStringLiteral(":/") + name}) {
        if (!QFile::exists(path))
            continue;
        QImage image(path);
        if (!image.isNull()) {
            image.setDevicePixelRatio(kResourceScale);
            return image;
        }
    }
    static QSet<QString> reported;
    if (!reported.contains(name)) {
        reported.insert(name);
        QV_LOG("image resource missing: %s", qPrintable(name));
    }
    return {};
}

QImage Image::imageWithColor(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QColor colorFromHex(const QString &hex)
{
    QString digits = hex.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8)
        return {};
    for (const QChar c : digits) {
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return {};
    }
    return QColor(QLatin1Char('#') + digits);
}

} // namespace platform
