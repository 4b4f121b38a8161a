#include "platform/media/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <algorithm>
#include <optional>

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

// Where a Y'CbCr layout keeps each sample: plane, offset in a row and step.
struct Samples {
    int plane, offset, step;
};

// One plane of a mapped frame, read only within its bytes. A frame may hold fewer bytes than its
// size asks for (an odd size in one buffer splits into planes a row or a column short): a row or
// a byte past the plane's end reads the last one there is, the picture's edge drawn on.
struct Plane {
    const uchar *bytes = nullptr;
    qsizetype size = 0;
    int stride = 0;
    int offset = 0; // of the first sample in a row (in a plane that interleaves samples)
    int step = 1;   // bytes from one sample to the next in a row

    static Plane of(const QVideoFrame &mapped, Samples s)
    {
        return {mapped.bits(s.plane), mapped.mappedBytes(s.plane), mapped.bytesPerLine(s.plane), s.offset, s.step};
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
            const int luma = (yRow[std::min(col, lastY) * y.step] - m.yOffset) * m.yScale;
            const int c = std::min(col >> 1, lastC);
            const int u = cbRow[c * cb.step] - 128;
            const int v = crRow[c * cr.step] - 128;
            out[col] = qRgb(clamp8(luma + m.crToR * v), clamp8(luma + m.cbToG * u + m.crToG * v), clamp8(luma + m.cbToB * u));
        }
    }
    return image;
}

struct YuvLayout {
    Samples y, cb, cr;
    int vShift; // 1 where chroma rows are halved (4:2:0)
};

// The Y'CbCr layouts converted here. Packed 4:2:2 holds a pair of pixels in four bytes of one
// plane, chroma for each row.
std::optional<YuvLayout> yuvLayout(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
        return YuvLayout{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, 1};
    case QVideoFrameFormat::Format_YV12:
        return YuvLayout{{0, 0, 1}, {2, 0, 1}, {1, 0, 1}, 1};
    case QVideoFrameFormat::Format_YUV422P:
        return YuvLayout{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, 0};
    case QVideoFrameFormat::Format_NV12:
        return YuvLayout{{0, 0, 1}, {1, 0, 2}, {1, 1, 2}, 1};
    case QVideoFrameFormat::Format_NV21:
        return YuvLayout{{0, 0, 1}, {1, 1, 2}, {1, 0, 2}, 1};
    case QVideoFrameFormat::Format_UYVY: // Cb Y Cr Y
        return YuvLayout{{0, 1, 2}, {0, 0, 4}, {0, 2, 4}, 0};
    case QVideoFrameFormat::Format_YUYV: // Y Cb Y Cr
        return YuvLayout{{0, 0, 2}, {0, 1, 4}, {0, 3, 4}, 0};
    default:
        return std::nullopt;
    }
}

// The layouts left to Qt's conversion that it keeps within the picture it makes, odd sizes too
// (tried at 2x2, 37x7, 321x241 and 1921x1081); of packed 4:2:2 at an odd width it wrote past it.
bool qtConvertsWithinThePicture(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
    case QVideoFrameFormat::Format_AYUV:
    case QVideoFrameFormat::Format_AYUV_Premultiplied:
    case QVideoFrameFormat::Format_IMC1:
    case QVideoFrameFormat::Format_IMC2:
    case QVideoFrameFormat::Format_IMC3:
    case QVideoFrameFormat::Format_IMC4:
    case QVideoFrameFormat::Format_P010:
    case QVideoFrameFormat::Format_P016:
    case QVideoFrameFormat::Format_YUV420P10:
        return true;
    default:
        return false;
    }
}

} // namespace

QImage videoFrameImage(const QVideoFrame &frame)
{
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    const QImage::Format direct = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    const std::optional<YuvLayout> yuv = yuvLayout(format);
    if (direct == QImage::Format_Invalid && !yuv) {
        // A frame's bytes come from the server: a layout Qt's conversion is not known to keep
        // within the picture gives none.
        return qtConvertsWithinThePicture(format) ? frame.toImage() : QImage();
    }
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
        image = convertYuv(Plane::of(mapped, yuv->y), Plane::of(mapped, yuv->cb), Plane::of(mapped, yuv->cr), yuv->vShift,
                           size, matrixFor(mapped.surfaceFormat()));
    }
    mapped.unmap();
    return image;
}

} // namespace platform
