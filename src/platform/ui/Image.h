#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace platform {

// Image helpers (pictures by name: ImageAssets).
class Image {
public:
    // An image of 1 × 1 point filled with `color`.
    static QImage imageWithColor(const QColor &color);
};

// "e8e8e8" or "#e8e8e8" (also 3 digits, or 8 with alpha first) to a colour; an invalid colour
// for anything else.
QColor colorFromHex(const QString &hex);

} // namespace platform
