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

// One plane of a mapped frame, read only within its bytes. A frame may hold fewer bytes than its
// size asks for (an odd size in one buffer splits into planes a row or a column short): a row or
// a byte past the plane's end reads the last one there is, the picture's edge drawn on.
struct Plane {
    const uchar *bytes = nullptr;
    qsizetype size = 0;
    int stride = 0;
    int offset = 0; // of the first sample in a row (the second of interleaved chroma)
    int step = 1;   // bytes from one sample to the next in a row

    static Plane of(const QVideoFrame &mapped, int plane, int offset = 0, int step = 1)
    {
        return {mapped.bits(plane), mapped.mappedBytes(plane), mapped.bytesPerLine(plane), offset, step};
    }
    // Row `row`, or the plane's last; `last` is its last whole sample, -1 when it holds none.
    const uchar *row(int row, int *last) const
    {
        const int rows = stride > 0 ? int((size + stride - 1) / stride) : 0;
        row = std::min(row, rows - 1);
        const qsizetype length = row < 0 ? 0 : std::min<qsizetype>(stride, size - qsizetype(row) * stride);
        *last = length > offset ? int((length - 1 - offset) / step) : -1;
        return *last >= 0 ? bytes + qsizetype(row) * stride + offset : nullptr;
    }
};

// `vShift`: chroma rows are halved (4:2:0) or not (4:2:2); chroma columns are always halved.
QImage convertYuv(const Plane &y, const Plane &cb, const Plane &cr, int vShift, QSize size, const YuvMatrix &m)
{
    QImage image(size, QImage::Format_RGB32);
    for (int row = 0; row < size.height(); ++row) {
        int lastY = 0, lastCb = 0, lastCr = 0;
        const uchar *yRow = y.row(row, &lastY);
        const uchar *cbRow = cb.row(row >> vShift, &lastCb);
        const uchar *crRow = cr.row(row >> vShift, &lastCr);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(row));
        const int lastC = std::min(lastCb, lastCr);
        if (lastY < 0 || lastC < 0) {
            std::fill_n(out, size.width(), qRgb(0, 0, 0));
            continue;
        }
        for (int col = 0; col < size.width(); ++col) {
            const int luma = (yRow[std::min(col, lastY)] - m.yOffset) * m.yScale;
            const int c = std::min(col >> 1, lastC);
            const int u = cbRow[c * cb.step] - 128;
            const int v = crRow[c * cr.step] - 128;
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
        // The whole rows the plane holds, and of each the pixels within its stride.
        const int stride = mapped.bytesPerLine(0);
        const int depth = QImage::toPixelFormat(direct).bitsPerPixel() / 8;
        const int rows = stride > 0 ? std::min<int>(size.height(), int(mapped.mappedBytes(0) / stride)) : 0;
        const int columns = depth > 0 ? std::min(size.width(), stride / depth) : 0;
        if (rows > 0 && columns > 0)
            image = QImage(mapped.bits(0), columns, rows, stride, direct).copy();
    } else {
        const YuvMatrix m = matrixFor(mapped.surfaceFormat());
        const int vShift = format == QVideoFrameFormat::Format_YUV422P ? 0 : 1;
        const Plane y = Plane::of(mapped, 0);
        switch (format) {
        case QVideoFrameFormat::Format_YUV420P:
        case QVideoFrameFormat::Format_YUV422P:
            image = convertYuv(y, Plane::of(mapped, 1), Plane::of(mapped, 2), vShift, size, m);
            break;
        case QVideoFrameFormat::Format_YV12:
            image = convertYuv(y, Plane::of(mapped, 2), Plane::of(mapped, 1), vShift, size, m);
            break;
        case QVideoFrameFormat::Format_NV12:
            image = convertYuv(y, Plane::of(mapped, 1, 0, 2), Plane::of(mapped, 1, 1, 2), vShift, size, m);
            break;
        case QVideoFrameFormat::Format_NV21:
            image = convertYuv(y, Plane::of(mapped, 1, 1, 2), Plane::of(mapped, 1, 0, 2), vShift, size, m);
            break;
        default:
            break;
        }
    }
    mapped.unmap();
    return image;
}

} // namespace platform
