#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace platform {

// Image helpers.
class Image {
public:
    // The image resource `name` ("arrow.png"), from ":/images/" or the resource root. Resources
    // are drawn at twice their size in points, so the image's device-independent size is its
    // size in points. A null image when missing (logged once per name).
    static QImage named(const QString &name);

    // An image of 1 × 1 point filled with `color`.
    static QImage imageWithColor(const QColor &color);
};

// "e8e8e8" or "#e8e8e8" (also 3 digits, or 8 with alpha first) to a colour; an invalid colour
// for anything else.
QColor colorFromHex(const QString &hex);

} // namespace platform
