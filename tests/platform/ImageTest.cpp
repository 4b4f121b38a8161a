/*
 * Table-driven checks of three image helpers: parsing hex colour strings, the one-point image of a
 * given colour, and where an image view places its image under each content mode.
 */
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

using platform::Image;

namespace {

TEST(Image, ColorFromHex)
{
    struct Case {
        const char *hex;
        QColor expected;
    };
    // An optional '#' with three, six or eight digits parses, the eight-digit form putting alpha
    // first (80 gives 128); empty, five-digit and non-hex strings give an invalid QColor.
    const Case cases[] = {
        {"e8e8e8", QColor(0xe8, 0xe8, 0xe8)},
        {"#489CA0", QColor(72, 156, 160)},
        {"fff", QColor(255, 255, 255)},
        {"80ff0000", QColor(255, 0, 0, 128)},
        {"", QColor()},
        {"e8e8e", QColor()},
        {"zzzzzz", QColor()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::colorFromHex(c.hex), c.expected) << c.hex;
}

TEST(Image, ImageWithColorIsOnePointOfThatColour)
{
    const QImage image = Image::imageWithColor(QColor(0xe8, 0xe8, 0xe8));
    EXPECT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0xe8, 0xe8, 0xe8));
}

TEST(ImageView, ContentModesPlaceTheImage)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2.0); // 100 × 50 points
    platform::ImageView view(QRect(0, 0, 100, 100), image);
    struct Case {
        platform::ImageView::ContentMode mode;
        QRectF expected;
    };
    // The image is 100 by 50 points in a 100 by 100 view. Fit and centre put it at y 25; fill
    // scales it to 200 by 100 and centres it at x -50.
    const Case cases[] = {
        {platform::ImageView::ContentMode::ScaleToFill, QRectF(0, 0, 100, 100)},
        {platform::ImageView::ContentMode::AspectFit, QRectF(0, 25, 100, 50)},
        {platform::ImageView::ContentMode::AspectFill, QRectF(-50, 0, 200, 100)},
        {platform::ImageView::ContentMode::Center, QRectF(0, 25, 100, 50)},
    };
    for (const Case &c : cases) {
        view.setContentMode(c.mode);
        EXPECT_EQ(view.imageRect(), c.expected) << int(c.mode);
    }
    EXPECT_FALSE(view.isUserInteractionEnabled());
}

} // namespace
