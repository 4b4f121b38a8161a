#include "platform/media/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <algorithm>

namespace platform {

namespace {

// Y'CbCr to RGB in 16.16 fixed point, for one colour space and range.
struct YuvMatrix {
    int yOffset, yScale, crToR, cbToG, crToG, cbToB;
};

YuvMatrix matrixFor(const QVideoFrameFormat &format)
{
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    const bool bt709 = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
    // Coefficients for chroma scaled to the range's chroma excursion (224 video, 255 full).
    const double chroma = full ? 255.0 / 255.0 : 255.0 / 224.0;
    const double kr = bt709 ? 0.2126 : 0.299;
    const double kb = bt709 ? 0.0722 : 0.114;
    const double kg = 1 - kr - kb;
    const auto fx = [](double v) { return int(v * 65536 + (v < 0 ? -0.5 : 0.5)); };
    return {full ? 0 : 16, fx(full ? 1.0 : 255.0 / 219.0), fx(2 * (1 - kr) * chroma),
            fx(-2 * (1 - kb) * kb / kg * chroma), fx(-2 * (1 - kr) * kr / kg * chroma), fx(2 * (1 - kb) * chroma)};
}

inline uchar clamp8(int v)
{
    return uchar(std::clamp(v >> 16, 0, 255));
}

// `cbStep`/`crStep`: bytes between neighbouring chroma samples in a row (1 planar, 2 interleaved);
// `vShift`: chroma rows are halved (4:2:0) or not (4:2:2).
QImage convertYuv(const uchar *y, int yStride, const uchar *cb, const uchar *cr, int cStride, int cStep, int vShift,
                  QSize size, const YuvMatrix &m)
{
    QImage image(size, QImage::Format_RGB32);
    for (int row = 0; row < size.height(); ++row) {
        const uchar *yRow = y + row * yStride;
        const uchar *cbRow = cb + (row >> vShift) * cStride;
        const uchar *crRow = cr + (row >> vShift) * cStride;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int col = 0; col < size.width(); ++col) {
            const int luma = (yRow[col] - m.yOffset) * m.yScale;
            const int u = cbRow[(col >> 1) * cStep] - 128;
            const int v = crRow[(col >> 1) * cStep] - 128;
            out[col] = qRgb(clamp8(luma + m.crToR * v), clamp8(luma + m.cbToG * u + m.crToG * v), clamp8(luma + m.cbToB * u));
        }
    }
    return image;
}

} // namespace

QImage videoFrameImage(const QVideoFrame &frame)
{
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    const QImage::Format direct = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    const bool yuv = format == QVideoFrameFormat::Format_YUV420P || format == QVideoFrameFormat::Format_YV12
        || format == QVideoFrameFormat::Format_YUV422P || format == QVideoFrameFormat::Format_NV12
        || format == QVideoFrameFormat::Format_NV21;
    if (direct == QImage::Format_Invalid && !yuv)
        return frame.toImage();
    QVideoFrame mapped = frame;
    if (!mapped.map(QVideoFrame::ReadOnly))
        return {};
    const QSize size = mapped.size();
    QImage image;
    if (direct != QImage::Format_Invalid) {
        image = QImage(mapped.bits(0), size.width(), size.height(), mapped.bytesPerLine(0), direct).copy();
    } else {
        const YuvMatrix m = matrixFor(mapped.surfaceFormat());
        switch (format) {
        case QVideoFrameFormat::Format_YUV420P:
        case QVideoFrameFormat::Format_YUV422P:
            image = convertYuv(mapped.bits(0), mapped.bytesPerLine(0), mapped.bits(1), mapped.bits(2), mapped.bytesPerLine(1),
                               1, format == QVideoFrameFormat::Format_YUV420P ? 1 : 0, size, m);
            break;
        case QVideoFrameFormat::Format_YV12:
            image = convertYuv(mapped.bits(0), mapped.bytesPerLine(0), mapped.bits(2), mapped.bits(1), mapped.bytesPerLine(1),
                               1, 1, size, m);
            break;
        case QVideoFrameFormat::Format_NV12:
        case QVideoFrameFormat::Format_NV21: {
            const uchar *uv = mapped.bits(1);
            const bool nv12 = format == QVideoFrameFormat::Format_NV12;
            image = convertYuv(mapped.bits(0), mapped.bytesPerLine(0), nv12 ? uv : uv + 1, nv12 ? uv + 1 : uv,
                               mapped.bytesPerLine(1), 2, 1, size, m);
            break;
        }
        default:
            break;
        }
    }
    mapped.unmap();
    return image;
}

} // namespace platform
