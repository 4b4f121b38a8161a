// The film frames' conversion on the processor (videoFrameImage) against Qt's own (toImage(), which
// converts on the processor too when no graphics context is to be had, as offscreen): the formats
// decoders give, on a picture whose planes all vary, so that a wrong plane, order or subsampling
// shows. Then what Qt 6.4's processor conversion gets wrong or leaves out: 4:2:2 (converted as
// 4:2:0), the colour spaces and ranges; and frames whose planes hold fewer bytes than their size
// asks for.
#include "platform/media/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A frame of `format` whose every byte of plane p at (x, y) of that plane's rows follows its own
// pattern.
QVideoFrame patternFrame(QVideoFrameFormat::PixelFormat pixelFormat, QVideoFrameFormat::ColorSpace space = {},
                         QVideoFrameFormat::ColorRange range = {})
{
    QVideoFrameFormat format(QSize(16, 8), pixelFormat);
    format.setColorSpace(space);
    format.setColorRange(range);
    QVideoFrame frame(format);
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int plane = 0; plane < frame.planeCount(); ++plane) {
        const int stride = frame.bytesPerLine(plane);
        const int rows = frame.mappedBytes(plane) / stride;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < stride; ++x)
                frame.bits(plane)[y * stride + x] = uchar(plane == 0 ? 40 + x * 9 + y * 3 : 60 + x * 11 * plane + y * 17);
    }
    frame.unmap();
    return frame;
}

int largestDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

TEST(VideoFrameImage, MatchesQtsConversionForTheDecodersFormats)
{
    for (const auto format : {QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_YV12, QVideoFrameFormat::Format_NV12, QVideoFrameFormat::Format_NV21, QVideoFrameFormat::Format_BGRA8888,
                              QVideoFrameFormat::Format_RGBX8888, QVideoFrameFormat::Format_XRGB8888}) {
        const QVideoFrame frame = patternFrame(format);
        const QImage ours = platform::videoFrameImage(frame);
        const QImage qts = frame.toImage();
        ASSERT_EQ(ours.size(), QSize(16, 8)) << format;
        ASSERT_EQ(qts.size(), QSize(16, 8)) << format;
        EXPECT_LE(largestDifference(ours, qts), 3) << QVideoFrameFormat::pixelFormatToString(format).toStdString();
    }
}

// 4:2:2 keeps a chroma row for every row: red rows between grey ones stay red.
TEST(VideoFrameImage, TakesEachRowsChromaIn422)
{
    QVideoFrame frame = patternFrame(QVideoFrameFormat::Format_YUV422P);
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    ASSERT_EQ(frame.mappedBytes(1), frame.bytesPerLine(1) * 8) << "a chroma row for each of the 8 rows";
    std::fill_n(frame.bits(0), frame.mappedBytes(0), uchar(81));
    for (int plane = 1; plane < 3; ++plane)
        for (int row = 0; row < 8; ++row)
            std::fill_n(frame.bits(plane) + row * frame.bytesPerLine(plane), frame.bytesPerLine(plane),
                        uchar(row % 2 == 0 ? 128 : plane == 1 ? 90 : 240));
    frame.unmap();
    const QImage image = platform::videoFrameImage(frame);
    for (int row = 0; row < 8; ++row) {
        const QRgb shown = image.pixel(3, row);
        if (row % 2 == 0)
            EXPECT_EQ(qRed(shown), qBlue(shown)) << "grey row " << row;
        else
            EXPECT_TRUE(qRed(shown) > 240 && qGreen(shown) < 15 && qBlue(shown) < 15) << "red row " << row;
    }
}

// One Y'CbCr sample of a 4:2:0 frame, and the colour it shows.
TEST(VideoFrameImage, FollowsTheFramesColourSpaceAndRange)
{
    struct Case {
        QVideoFrameFormat::ColorSpace space;
        QVideoFrameFormat::ColorRange range;
        int y, cb, cr;
        QRgb expected;
    };
    const Case cases[] = {
        {QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorRange_Video, 235, 128, 128, qRgb(255, 255, 255)},
        {QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorRange_Video, 16, 128, 128, qRgb(0, 0, 0)},
        {QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorRange_Video, 81, 90, 240, qRgb(255, 0, 0)},
        {QVideoFrameFormat::ColorSpace_BT709, QVideoFrameFormat::ColorRange_Video, 63, 102, 240, qRgb(255, 0, 0)},
        {QVideoFrameFormat::ColorSpace_BT709, QVideoFrameFormat::ColorRange_Video, 173, 42, 26, qRgb(0, 255, 0)},
        {QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorRange_Full, 255, 128, 128, qRgb(255, 255, 255)},
        {QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorRange_Full, 76, 85, 255, qRgb(255, 0, 0)},
    };
    for (const Case &c : cases) {
        QVideoFrame frame = patternFrame(QVideoFrameFormat::Format_YUV420P, c.space, c.range);
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
        for (int plane = 0; plane < 3; ++plane)
            std::fill_n(frame.bits(plane), frame.mappedBytes(plane), uchar(plane == 0 ? c.y : plane == 1 ? c.cb : c.cr));
        frame.unmap();
        const QRgb shown = platform::videoFrameImage(frame).pixel(5, 3);
        const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        EXPECT_TRUE(near(qRed(shown), qRed(c.expected)) && near(qGreen(shown), qGreen(c.expected)) && near(qBlue(shown), qBlue(c.expected)))
            << "Y'CbCr " << c.y << "," << c.cb << "," << c.cr << " space " << c.space << " range " << c.range << " shows "
            << qRed(shown) << "," << qGreen(shown) << "," << qBlue(shown);
    }
}

// Byte `i` of `plane` of a red frame: Y'CbCr 81, 90, 240 (BT.601, video range), or B, G, R, A.
uchar redByte(QVideoFrameFormat::PixelFormat format, int plane, int i)
{
    constexpr uchar y = 81, cb = 90, cr = 240;
    switch (format) {
    case QVideoFrameFormat::Format_BGRA8888:
        return i % 4 >= 2 ? 255 : 0;
    case QVideoFrameFormat::Format_NV12:
        return plane == 0 ? y : i % 2 == 0 ? cb : cr;
    case QVideoFrameFormat::Format_NV21:
        return plane == 0 ? y : i % 2 == 0 ? cr : cb;
    case QVideoFrameFormat::Format_YV12:
        return plane == 0 ? y : plane == 1 ? cr : cb;
    default:
        return plane == 0 ? y : plane == 1 ? cb : cr;
    }
}

// A frame of an odd size in one buffer, as Qt lays it out, has planes shorter than its size
// asks for: 37x7 4:2:0 splits into three chroma rows where the picture's seven rows reach a
// fourth. Every byte is read within its plane (the sanitizers see any other) and the picture
// keeps its size and colour to its last row and column.
TEST(VideoFrameImage, ReadsWithinEachPlaneOfAShortFrame)
{
    struct Case {
        QVideoFrameFormat::PixelFormat format;
        QSize size;
    };
    const Case cases[] = {
        {QVideoFrameFormat::Format_YUV420P, QSize(37, 7)}, {QVideoFrameFormat::Format_YV12, QSize(37, 7)},
        {QVideoFrameFormat::Format_YUV422P, QSize(37, 7)}, {QVideoFrameFormat::Format_NV12, QSize(37, 7)},
        {QVideoFrameFormat::Format_NV21, QSize(37, 7)},    {QVideoFrameFormat::Format_YUV420P, QSize(5, 3)},
        {QVideoFrameFormat::Format_BGRA8888, QSize(37, 7)},
    };
    for (const Case &c : cases) {
        const std::string name = QVideoFrameFormat::pixelFormatToString(c.format).toStdString() + " "
            + std::to_string(c.size.width()) + "x" + std::to_string(c.size.height());
        QVideoFrame frame(QVideoFrameFormat(c.size, c.format));
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly)) << name;
        for (int plane = 0; plane < frame.planeCount(); ++plane)
            for (int i = 0; i < frame.mappedBytes(plane); ++i)
                frame.bits(plane)[i] = redByte(c.format, plane, i);
        frame.unmap();
        const QImage image = platform::videoFrameImage(frame);
        ASSERT_EQ(image.size(), c.size) << name;
        for (const QPoint at : {QPoint(0, 0), QPoint(c.size.width() - 1, c.size.height() - 1)}) {
            const QRgb shown = image.pixel(at);
            EXPECT_TRUE(qRed(shown) > 240 && qGreen(shown) < 15 && qBlue(shown) < 15)
                << name << " at " << at.x() << "," << at.y() << " shows " << qRed(shown) << "," << qGreen(shown) << ","
                << qBlue(shown);
        }
    }
}

} // namespace
