// The film frames' conversion on the processor (videoFrameImage) against Qt's own (toImage(), which
// converts on the processor too when no graphics context is to be had, as offscreen): the formats
// decoders give, on a picture whose planes all vary, so that a wrong plane, order or subsampling
// shows. Then what Qt 6.4's processor conversion gets wrong or leaves out: 4:2:2 (converted as
// 4:2:0), the colour spaces and ranges, packed 4:2:2 at an odd width (written past the picture);
// and frames whose planes hold fewer bytes than their size asks for.
#include "platform/media/VideoFrameImage.h"

#include <QProcess>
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

// Whether `shown` is `expected` within a rounding's difference in each channel.
bool nearColour(QRgb shown, QRgb expected)
{
    const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    return near(qRed(shown), qRed(expected)) && near(qGreen(shown), qGreen(expected)) && near(qBlue(shown), qBlue(expected));
}

// A frame's layout and size, named as "NV12 37x7".
struct FrameCase {
    QVideoFrameFormat::PixelFormat format;
    QSize size;
    std::string name() const
    {
        return QVideoFrameFormat::pixelFormatToString(format).toStdString() + " " + std::to_string(size.width()) + "x"
            + std::to_string(size.height());
    }
};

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
        EXPECT_TRUE(nearColour(shown, c.expected))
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
    const FrameCase cases[] = {
        {QVideoFrameFormat::Format_YUV420P, QSize(37, 7)}, {QVideoFrameFormat::Format_YV12, QSize(37, 7)},
        {QVideoFrameFormat::Format_YUV422P, QSize(37, 7)}, {QVideoFrameFormat::Format_NV12, QSize(37, 7)},
        {QVideoFrameFormat::Format_NV21, QSize(37, 7)},    {QVideoFrameFormat::Format_YUV420P, QSize(5, 3)},
        {QVideoFrameFormat::Format_BGRA8888, QSize(37, 7)},
    };
    for (const FrameCase &c : cases) {
        const std::string name = c.name();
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

// A colour at each pair of pixels and pair of rows, of BT.601 video-range Y'CbCr: red, green, blue
// in turn; the pair's second pixel is a little lighter, so that a pixel taking its pair's other
// luma shows.
struct PairSample {
    int y, cb, cr;
    QRgb colour;
};
PairSample pairSample(int pair, int row, int second)
{
    static const PairSample colours[] = {
        {81, 90, 240, qRgb(255, 0, 0)}, {145, 54, 34, qRgb(0, 255, 0)}, {41, 240, 110, qRgb(0, 0, 255)}};
    PairSample sample = colours[(pair + row / 2) % 3];
    sample.y += second * 2;
    return sample;
}

// Packed 4:2:2, the Y'CbCr of a pair of pixels side by side in one plane (UYVY: Cb Y Cr Y; YUYV:
// Y Cb Y Cr), shows the colours put in and what the planar frame of the same samples shows, to the
// last column of an odd width, whose pair holds one pixel. The planar frame is 4:2:0 (Qt lays out
// a 4:2:2 one with a quarter of the chroma columns), so the chroma changes every other row.
TEST(VideoFrameImage, ConvertsPacked422AsThePlanarFrameOfItsSamples)
{
    const FrameCase cases[] = {
        {QVideoFrameFormat::Format_UYVY, QSize(37, 8)},   {QVideoFrameFormat::Format_UYVY, QSize(16, 8)},
        {QVideoFrameFormat::Format_YUYV, QSize(37, 8)},   {QVideoFrameFormat::Format_YUYV, QSize(16, 8)},
        {QVideoFrameFormat::Format_UYVY, QSize(321, 242)},
    };
    for (const FrameCase &c : cases) {
        const std::string name = c.name();
        const bool uyvy = c.format == QVideoFrameFormat::Format_UYVY;
        QVideoFrame packed(QVideoFrameFormat(c.size, c.format));
        QVideoFrame planar(QVideoFrameFormat(c.size, QVideoFrameFormat::Format_YUV420P));
        ASSERT_TRUE(packed.map(QVideoFrame::WriteOnly)) << name;
        ASSERT_TRUE(planar.map(QVideoFrame::WriteOnly)) << name;
        for (int row = 0; row < c.size.height(); ++row) {
            uchar *line = packed.bits(0) + row * packed.bytesPerLine(0);
            for (int pair = 0; pair < (c.size.width() + 1) / 2; ++pair) {
                const PairSample first = pairSample(pair, row, 0), second = pairSample(pair, row, 1);
                uchar *at = line + pair * 4;
                at[uyvy ? 0 : 1] = uchar(first.cb);
                at[uyvy ? 2 : 3] = uchar(first.cr);
                at[uyvy ? 1 : 0] = uchar(first.y);
                at[uyvy ? 3 : 2] = uchar(second.y);
                planar.bits(1)[row / 2 * planar.bytesPerLine(1) + pair] = uchar(first.cb);
                planar.bits(2)[row / 2 * planar.bytesPerLine(2) + pair] = uchar(first.cr);
            }
            for (int x = 0; x < c.size.width(); ++x)
                planar.bits(0)[row * planar.bytesPerLine(0) + x] = uchar(pairSample(x / 2, row, x % 2).y);
        }
        packed.unmap();
        planar.unmap();
        const QImage image = platform::videoFrameImage(packed);
        ASSERT_EQ(image.size(), c.size) << name;
        EXPECT_LE(largestDifference(image, platform::videoFrameImage(planar)), 1) << name;
        for (const QPoint at : {QPoint(0, 0), QPoint(1, 0), QPoint(2, 2), QPoint(c.size.width() - 1, c.size.height() - 1)}) {
            const QRgb shown = image.pixel(at);
            const QRgb expected = pairSample(at.x() / 2, at.y(), 0).colour;
            EXPECT_TRUE(nearColour(shown, expected))
                << name << " at " << at.x() << "," << at.y() << " shows " << qRed(shown) << "," << qGreen(shown) << ","
                << qBlue(shown);
        }
    }
}

// Qt's code is not instrumented, so a write of its past the picture goes unseen here: a program
// built without the sanitizers converts a frame of every layout at odd and even sizes under
// glibc's heap checks, which end it at a write outside a block. The child reports on its standard
// output alone; whatever Qt or a library prints goes to standard error, which only the failure
// message shows, so that a note of theirs (a missing runtime folder, say) cannot pass for the report.
TEST(VideoFrameImage, WritesWithinThePictureForEveryLayout)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", "libc_malloc_debug.so.0");
    environment.insert("MALLOC_CHECK_", "3");
    // glibc writes why it ended the program to the terminal, where there is one: this keeps it on
    // standard error, for the failure message.
    environment.insert("LIBC_FATAL_STDERR_", "1");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(QV_FRAME_IMAGE_CHILD), {});
    ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
    const QStringList report = QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const std::string printed = QString::fromLocal8Bit(child.readAllStandardError()).trimmed().toStdString();
    ASSERT_FALSE(report.isEmpty()) << "no report; standard error: " << printed;
    EXPECT_EQ(report.first().toStdString(), "heap checks on") << "standard error: " << printed;
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && report.last() == "all converted")
        << "ended at: " << report.mid(std::max<qsizetype>(0, report.size() - 2)).join(" / ").toStdString()
        << "\nstandard error: " << printed;
}

} // namespace
