/*
 * Helpers that grab a widget as a picture, save it as a PNG, and measure it. Positions and areas
 * are given in points and multiplied by the picture's device pixel ratio before pixels are read.
 * Colours are compared by their largest channel difference.
 */
#include "support/Screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {

QImage screenshot(QWidget *view, const QString &name)
{
    const QImage shot = view->grab().toImage();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // A failed mkpath or save is only a non-fatal expectation, so the picture is still returned
    // and the checks on it go on.
    EXPECT_TRUE(QDir().mkpath(dir)) << dir.toStdString();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    return shot;
}

QColor colourAt(const QImage &shot, const QPoint &point)
{
    return shot.pixelColor(shot.devicePixelRatio() * point);
}

int darkestGrey(const QImage &shot, const QRect &area)
{
    const qreal scale = shot.devicePixelRatio();
    // Points times the ratio give device pixels: area (10,10,5,5) at ratio 2 becomes
    // (20,20,10,10). The intersection clips the part outside the picture. An area wholly outside
    // leaves the loops empty, so 255 is answered.
    const QRect pixels = QRect(area.topLeft() * scale, area.size() * scale) & shot.rect();
    int darkest = 255;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

int colourDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

std::string rgbText(const QColor &colour)
{
    return "rgb(" + std::to_string(colour.red()) + ", " + std::to_string(colour.green()) + ", "
        + std::to_string(colour.blue()) + ")";
}

} // namespace testsupport
