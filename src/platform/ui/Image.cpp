/*
 * Makes a one-pixel image of a colour and turns hex text into a colour, checking the length and
 * the digits before QColor parses it.
 */
#include "platform/ui/Image.h"

namespace platform {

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
    // "#fff" leaves 3 digits and passes; "#ffff" leaves 4 and gives an invalid colour.
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8)
        return {};
    for (const QChar c : digits) {
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return {};
    }
    return QColor(QLatin1Char('#') + digits);
}

} // namespace platform
