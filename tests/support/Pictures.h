#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QWidget>

#include "support/Screenshots.h"

#include <gtest/gtest.h>

namespace testsupport {

// A picture of one colour, encoded as a server would send it.
inline QByteArray pictureBytes(const QSize &size, const QColor &color, const char *format = "JPEG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The colour `picture`, a grab of the window, shows at `point` of `view`.
inline QColor shownAt(const QImage &picture, const QWidget *view, QPoint point)
{
    return picture.pixelColor(view->mapTo(view->window(), point) * picture.devicePixelRatio());
}

// Each channel of `actual` within `tolerance` of `expected`'s (rendering rounds blended colours).
inline ::testing::AssertionResult coloursNear(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    if (colourDistance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << rgbText(actual) << " is not near " << rgbText(expected);
}

// Pixels of the sample films' moving yellow square in a picture (every other one each way).
inline int filmSquarePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            count += (c.red() > 200 && c.green() > 180 && c.blue() < 90) ? 1 : 0;
        }
    return count;
}

} // namespace testsupport
