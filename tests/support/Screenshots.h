#pragma once

// Pictures of what a test shows: grabbed as the member would see them, checked at chosen points,
// and written beside the test programs (in the build folder) for a person to look at.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <gmock/gmock.h>
#include <string>

class QWidget;

namespace testsupport {

// Grabs `view` as it is painted now, writes it as `name`.png into the screenshots folder beside
// the test programs, and answers the picture.
QImage screenshot(QWidget *view, const QString &name);

// The colour of a picture of a view at a point of that view, in points.
QColor colourAt(const QImage &shot, const QPoint &point);

// The darkest grey (0 black to 255 white) within an area of a picture of a view, in points.
int darkestGrey(const QImage &shot, const QRect &area);

// The largest difference of the red, green and blue of two colours.
int colourDistance(const QColor &a, const QColor &b);
// "rgb(r, g, b)". Not a PrintTo for QColor: test files that compare colours without this header
// would print them otherwise, and the program would keep one of the two at random.
std::string rgbText(const QColor &colour);

// A colour whose red, green and blue each lie within `tolerance` of `expected`'s.
MATCHER_P2(ColourNear, expected, tolerance,
           std::string(negation ? "not " : "") + "within " + std::to_string(tolerance) + " of " + rgbText(expected))
{
    *result_listener << "which is " << rgbText(arg);
    return colourDistance(arg, expected) <= tolerance;
}

} // namespace testsupport
