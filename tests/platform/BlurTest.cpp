/*
 * Checks Blur::blurred, which returns a premultiplied ARGB picture of the same size, and
 * Blur::blurredAsync, which blurs on the global thread pool and answers on the main thread through
 * a context object. Flat pictures must stay flat at any size or radius. Noise must stay inside its
 * input's range, and a black-white step must become a rising ramp. The radius must scale with the
 * device pixel ratio. Null pictures and a zero radius are handled, and answers whose context is
 * gone are dropped.
 */
#include "platform/ui/Blur.h"
#include "support/Wait.h"

#include <QObject>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

using platform::Blur;
using testsupport::runPostedEvents;
using testsupport::waitFor;

namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(Blur, UniformPictureStaysUniform)
{
    // The cases include a 1×1 picture, sides of 2 or 3 pixels, a radius larger than the picture
    // and one under a pixel, where the edges must not darken the result.
    struct Case { QSize size; qreal radius; };
    const Case cases[] = {
        {{64, 48}, 5}, {{1, 1}, 5}, {{3, 200}, 5}, {{200, 2}, 12}, {{30, 30}, 40}, {{17, 9}, 0.4},
    };
    const QColor colour(72, 156, 160, 200);
    for (const Case &c : cases) {
        const QImage out = Blur::blurred(filled(c.size, colour), c.radius);
        ASSERT_EQ(out.size(), c.size) << c.size.width() << "x" << c.size.height();
        // The output is premultiplied, so the expected pixel is the colour after premultiplying:
        // red 72 at alpha 200 becomes about 56, not 72.
        const QRgb expected = filled({1, 1}, colour).convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(0, 0);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(out.pixel(x, y), expected) << "at " << x << "," << y << " radius " << c.radius;
    }
}

TEST(Blur, StaysWithinTheRangeOfTheInputAndSpreadsAnEdge)
{
    QImage noise(80, 60, QImage::Format_ARGB32_Premultiplied);
    // Seed 7 makes the noise the same on every run, so a failing pixel can be reproduced.
    QRandomGenerator random(7);
    int lo[4] = {255, 255, 255, 255}, hi[4] = {0, 0, 0, 0};
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            // Alpha is drawn from 128..255 and each colour from 0..alpha, so the input is valid
            // premultiplied data.
            const int a = 128 + random.bounded(128);
            const QRgb p = qRgba(random.bounded(a + 1), random.bounded(a + 1), random.bounded(a + 1), a);
            noise.setPixel(x, y, p);
            const int ch[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            for (int c = 0; c < 4; ++c) {
                lo[c] = std::min(lo[c], ch[c]);
                hi[c] = std::max(hi[c], ch[c]);
            }
        }
    // A blur only averages, so every output channel must lie within that channel's smallest and
    // largest input value.
    const QImage out = Blur::blurred(noise, 5);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            const int ch[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            for (int c = 0; c < 4; ++c) {
                ASSERT_GE(ch[c], lo[c]);
                ASSERT_LE(ch[c], hi[c]);
            }
            // Premultiplied stays valid: no colour above its alpha.
            ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p));
        }

    // Black left half, white right half: the edge becomes a ramp, the far sides stay.
    QImage step = filled({100, 10}, Qt::black);
    for (int y = 0; y < 10; ++y)
        for (int x = 50; x < 100; ++x)
            step.setPixel(x, y, qRgb(255, 255, 255));
    const QImage soft = Blur::blurred(step, 5);
    EXPECT_EQ(qRed(soft.pixel(0, 5)), 0);
    EXPECT_EQ(qRed(soft.pixel(99, 5)), 255);
    // At radius 5 the blur reaches across the boundary at x=50, so pixel 48 picks up some white
    // and pixel 51 some black.
    EXPECT_GT(qRed(soft.pixel(48, 5)), 0);
    EXPECT_LT(qRed(soft.pixel(51, 5)), 255);
    // Along row 5 red must never fall from left to right: the ramp is monotonic.
    for (int x = 1; x < 100; ++x)
        ASSERT_GE(qRed(soft.pixel(x, 5)), qRed(soft.pixel(x - 1, 5)));
}

TEST(Blur, RadiusIsInPoints)
{
    QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            picture.setPixel(x, y, qRgb(255, 255, 255));
    // Doubling the device pixel ratio turns a radius of 3 points into 6 pixels. The result must
    // equal the unscaled picture blurred by 6, pixel for pixel, and keep the ratio 2.
    QImage retina = picture;
    retina.setDevicePixelRatio(2.0);
    const QImage out = Blur::blurred(retina, 3);
    EXPECT_EQ(out.devicePixelRatio(), 2.0);
    QImage expected = Blur::blurred(picture, 6);
    expected.setDevicePixelRatio(2.0);
    EXPECT_EQ(out, expected);
}

TEST(Blur, NullAndZeroRadius)
{
    EXPECT_TRUE(Blur::blurred(QImage(), 5).isNull());
    const QImage picture = filled({5, 5}, Qt::red);
    // A zero radius only converts the picture to the premultiplied format.
    EXPECT_EQ(Blur::blurred(picture, 0), picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // An odd box size keeps a centre pixel, so the blur does not shift the picture.
    EXPECT_EQ(Blur::boxSize(5) % 2, 1);
}

TEST(Blur, LargePicturesAreBlurredOffTheMainThreadAndAnsweredLater)
{
    // This picture is large, 640×1136, and opaque; it is the case the asynchronous path is for.
    const QImage big = filled({640, 1136}, QColor(10, 20, 30));
    QObject context;
    QImage result;
    QThread *answeredOn = nullptr;
    Blur::blurredAsync(big, 5, &context, [&](const QImage &image) {
        result = image;
        answeredOn = QThread::currentThread();
    });
    EXPECT_TRUE(result.isNull()); // never synchronously
    EXPECT_TRUE(waitFor([&] { return !result.isNull(); }));
    // The answer arrives on the application's thread, even though the work ran on the pool.
    EXPECT_EQ(answeredOn, qApp->thread());
    EXPECT_EQ(result.size(), big.size());
    // The picture is flat and opaque, so premultiplying changes nothing and the blurred centre
    // pixel equals the input.
    EXPECT_EQ(result.pixel(320, 500), big.pixel(320, 500));

    // A screen that goes away before the answer hears nothing.
    bool called = false;
    auto gone = std::make_unique<QObject>();
    Blur::blurredAsync(big, 5, gone.get(), [&](const QImage &) { called = true; });
    Blur::blurredAsync(filled({4, 4}, Qt::red), 5, gone.get(), [&](const QImage &) { called = true; });
    gone.reset();
    // The 4×4 picture goes through the same rule: its answer is dropped too once the context is
    // destroyed.
    QThreadPool::globalInstance()->waitForDone(); // both answers are posted now
    ASSERT_TRUE(runPostedEvents());
    EXPECT_FALSE(called);
}
