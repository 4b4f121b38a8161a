/*
 * Renders CircularProgressView offscreen with grab() and checks single pixels, picked by angle and
 * distance from the centre, to see where the ring is painted. paintedAt turns degrees measured
 * clockwise from twelve o'clock into image coordinates and compares colours within a small
 * tolerance. paint() gives every check the same pixel format. The tests cover the ring at several
 * progress values, a full pie with a transparent track, a fixed line width, and the clamping of
 * progress input, including NaN.
 */
#include "platform/ui/CircularProgressView.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using platform::CircularProgressView;

namespace {

// Whether the pixel at `degrees` clockwise from 12 o'clock, `fraction` of the radius out from
// the centre, has the colour.
bool paintedAt(const QImage &image, qreal degrees, qreal fraction, const QColor &colour)
{
    // The centre and the radius both come from the width alone, so the helper assumes a square
    // image.
    const qreal radius = image.width() / 2.0;
    const qreal a = qDegreesToRadians(degrees);
    // Using sin for x and minus cos for y puts 0 degrees at the top and runs clockwise, because
    // image y grows downward. For example, 90 degrees at fraction 0.8 on a 100-wide image gives x
    // = 50 + 50 × 0.8 = 90 and y = 50.
    const int x = int(radius + std::sin(a) * radius * fraction);
    const int y = int(radius - std::cos(a) * radius * fraction);
    const QColor pixel = image.pixelColor(x, y);
    // A difference under 8 per channel allows for antialiasing. Alpha above 240 rejects
    // half-blended pixels at the edges of the arc.
    return std::abs(pixel.red() - colour.red()) < 8 && std::abs(pixel.green() - colour.green()) < 8
        && std::abs(pixel.blue() - colour.blue()) < 8 && pixel.alpha() > 240;
}

QImage paint(CircularProgressView &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(CircularProgressView, RingFillsClockwiseFromTwelveInTheProgressColour)
{
    CircularProgressView view;
    view.resize(100, 100);
    const QColor teal(72, 156, 160), track(230, 230, 230);
    EXPECT_EQ(view.progressColor(), teal); // the design's default
    view.setTrackColor(track);
    // The test expects the ring to cover the outer part of the radius: fraction 0.8 falls on the
    // ring and fraction 0.3 falls in the hole.
    view.setThicknessRatio(0.4);

    view.setProgress(0.25);
    const QImage quarter = paint(view);
    EXPECT_TRUE(paintedAt(quarter, 45, 0.8, teal));
    // At 0.25 the fill spans 0 to 90 degrees, so 45 degrees is filled while 135 and 315 show the
    // track colour.
    EXPECT_TRUE(paintedAt(quarter, 135, 0.8, track));
    EXPECT_TRUE(paintedAt(quarter, 315, 0.8, track));
    EXPECT_FALSE(paintedAt(quarter, 45, 0.3, teal)); // the ring's hole

    view.setProgress(0.75);
    const QImage most = paint(view);
    // At 0.75 the fill reaches 270 degrees, so 135 and 260 are inside it and 300 is past its end.
    EXPECT_TRUE(paintedAt(most, 135, 0.8, teal));
    EXPECT_TRUE(paintedAt(most, 260, 0.8, teal));
    EXPECT_TRUE(paintedAt(most, 300, 0.8, track));

    view.setProgress(0);
    // Zero progress must paint no arc at all, not even a sliver just clockwise of twelve.
    EXPECT_FALSE(paintedAt(paint(view), 10, 0.8, teal));
}

TEST(CircularProgressView, PieWithFullThicknessAndAbsoluteLineWidth)
{
    CircularProgressView pie;
    // A width of 102 puts the centre at 51. Pixel (20, 51) therefore lies due left, at 270 degrees
    // and about 0.6 of the radius, inside the unfilled half of a 0.5 pie.
    pie.resize(102, 102);
    pie.setTrackColor(Qt::transparent);
    pie.setThicknessRatio(1.0);
    pie.setProgress(0.5);
    const QImage image = paint(pie);
    const QColor teal(72, 156, 160);
    EXPECT_TRUE(paintedAt(image, 90, 0.1, teal));
    EXPECT_TRUE(paintedAt(image, 90, 0.9, teal));
    EXPECT_EQ(image.pixelColor(20, 51).alpha(), 0); // the unfilled half shows what lies below

    CircularProgressView ring;
    ring.resize(100, 100);
    // A fixed width of 10 on a radius of 50 keeps the ring within the outer fifth. Fraction 0.9 is
    // painted and fraction 0.7 is not, whatever the thickness ratio is.
    ring.setLineWidth(10);
    ring.setProgress(1.0);
    const QImage full = paint(ring);
    EXPECT_TRUE(paintedAt(full, 200, 0.9, teal));
    EXPECT_FALSE(paintedAt(full, 200, 0.7, teal));
}

TEST(CircularProgressView, ProgressIsClampedAndAnimatedChangesReadTheirTarget)
{
    CircularProgressView view;
    view.resize(50, 50);
    struct Case { qreal in, out; };
    // Negative values and NaN both come back as 0, and values above 1 come back as 1.
    for (const Case &c : {Case{-0.5, 0}, Case{0.3, 0.3}, Case{1.7, 1.0}, Case{std::nan(""), 0}}) {
        view.setProgress(c.in);
        EXPECT_DOUBLE_EQ(view.progress(), c.out) << c.in;
    }
    view.show();
    view.setProgress(0.2);
    view.setProgress(0.21, true);
    EXPECT_DOUBLE_EQ(view.progress(), 0.21); // a tick adds to the value it set, not to the drawing
    // This gives 0.22 only if progress() returned the animated target 0.21 and not some in-between
    // value still being drawn.
    view.setProgress(view.progress() + 0.01, true);
    EXPECT_NEAR(view.progress(), 0.22, 1e-9);
}
