#include "platform/ui/ImageAssets.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QtEndian>
#include <QSysInfo>
#include <QThread>

#include <cstdlib>
#include <future>
#include <png.h>
#include <sys/mman.h>

namespace platform {

namespace {
// The largest picture the preloading decodes (the launch image is 640 x 1136).
constexpr png_uint_32 kMaxPreloadSide = 4096;

QImage decode(const QString &path)
{
    QImage image(path);
    if (!image.isNull())
        image.setDevicePixelRatio(ImageAssets::kScale);
    return image;
}

// True when the chunks before the pixel data say nothing of colour spaces (gamma, chromaticities,
// profiles), so that libpng hands the stored bytes over unchanged, as Qt's reader does.
bool hasPlainColours(const QByteArray &bytes)
{
    qsizetype at = 8; // the signature
    while (at + 8 <= bytes.size()) {
        const auto length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IDAT")
            return true;
        if (type == "gAMA" || type == "cHRM" || type == "iCCP" || type == "sRGB")
            return false;
        at += 12 + qsizetype(length);
    }
    return false;
}

// Room for a decoded picture. One of 2 MiB or more (the launch image is 2.9 MB) goes into memory
// the kernel may back with 2 MiB pages: a page fault for each 2 MiB rather than for each 4 KiB,
// which on a virtual machine can cost tens of microseconds each, while start-up runs beside it.
uchar *allocatePixels(qsizetype bytes)
{
    constexpr size_t kHugePage = size_t(2) << 20;
    if (bytes < qsizetype(kHugePage))
        return static_cast<uchar *>(std::malloc(size_t(bytes)));
    const size_t rounded = (size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage;
    void *pixels = std::aligned_alloc(kHugePage, rounded);
    if (pixels)
        madvise(pixels, rounded, MADV_HUGEPAGE); // a hint: without it, the usual pages
    return static_cast<uchar *>(pixels);
}

// A PNG decoded by libpng alone, to the pixels QImage's own reader gives for an 8-bit RGBA file
// (32-bit ARGB, not premultiplied). Qt's reader first looks through every image-format plugin,
// which costs more at start-up than the decoding. A null image for any other kind of file:
// image() then decodes it the usual way.
QImage decodePng(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), size_t(bytes.size())))
        return {};
    if (png.format != PNG_FORMAT_RGBA || !hasPlainColours(bytes) || png.width == 0 || png.height == 0
        || png.width > kMaxPreloadSide || png.height > kMaxPreloadSide) {
        png_image_free(&png);
        return {};
    }
    png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    const qsizetype bytesPerLine = qsizetype(png.width) * 4;
    uchar *pixels = allocatePixels(bytesPerLine * png.height);
    QImage image = pixels ? QImage(pixels, int(png.width), int(png.height), bytesPerLine, QImage::Format_ARGB32,
                                   [](void *owned) { std::free(owned); }, pixels)
                          : QImage();
    if (image.isNull()) {
        std::free(pixels);
        png_image_free(&png);
        return {};
    }
    if (!png_image_finish_read(&png, nullptr, pixels, png_int_32(bytesPerLine), nullptr)) {
        png_image_free(&png);
        return {};
    }
    image.setDevicePixelRatio(ImageAssets::kScale);
    return image;
}

struct Preloads {
    QMutex mutex;
    QHash<QString, std::shared_future<QImage>> byName;
};

Preloads &preloads()
{
    static auto *p = new Preloads;
    return *p;
}
} // namespace

QString ImageAssets::path(const QString &name)
{
    return QStringLiteral(":/images/") + name;
}

QImage ImageAssets::image(const QString &name)
{
    std::shared_future<QImage> preloaded;
    {
        QMutexLocker lock(&preloads().mutex);
        preloaded = preloads().byName.take(name);
    }
    const QImage image = preloaded.valid() ? preloaded.get() : QImage();
    return image.isNull() ? decode(path(name)) : image;
}

void ImageAssets::preload(const QString &name)
{
    // Qt takes the first thread that asks for its thread data as its main thread: called before
    // the application object, that must be the caller, not the decoding thread (QFile).
    QThread::currentThread();
    QMutexLocker lock(&preloads().mutex);
    if (!preloads().byName.contains(name))
        preloads().byName.insert(name, std::async(std::launch::async, decodePng, path(name)).share());
}

QPixmap ImageAssets::pixmap(const QString &name)
{
    return QPixmap::fromImage(image(name));
}

QSizeF ImageAssets::pointSize(const QString &name)
{
    const QSize pixels = QImageReader(path(name)).size();
    return pixels.isValid() ? QSizeF(pixels) / kScale : QSizeF();
}

} // namespace platform
