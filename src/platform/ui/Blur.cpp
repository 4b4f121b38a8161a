#include "platform/ui/Blur.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// One box pass along a line of `count` pixels, `stride` words apart, into a packed `dst`;
// edges extended.
void boxLine(const quint32 *src, quint32 *dst, int count, qsizetype stride, int half)
{
    const int size = 2 * half + 1;
    auto at = [&](int i) { return src[qsizetype(std::clamp(i, 0, count - 1)) * stride]; };
    quint32 sum[4] = {0, 0, 0, 0};
    for (int i = -half; i <= half; ++i) {
        const quint32 p = at(i);
        for (int c = 0; c < 4; ++c)
            sum[c] += (p >> (8 * c)) & 0xff;
    }
    for (int i = 0; i < count; ++i) {
        quint32 out = 0;
        for (int c = 0; c < 4; ++c)
            out |= ((sum[c] + size / 2) / size) << (8 * c);
        dst[i] = out;
        const quint32 leaving = at(i - half), entering = at(i + half + 1);
        for (int c = 0; c < 4; ++c)
            sum[c] += ((entering >> (8 * c)) & 0xff) - ((leaving >> (8 * c)) & 0xff);
    }
}

} // namespace

int Blur::boxSize(qreal radius)
{
    if (!(radius > 0))
        return 1;
    // The box width whose triple pass matches a Gaussian of this standard deviation.
    int size = int(std::floor(radius * 3.0 * std::sqrt(2.0 * M_PI) / 4.0 + 0.5));
    if (size % 2 == 0)
        ++size;
    return std::max(size, 1);
}

QImage Blur::blurred(const QImage &image, qreal radius)
{
    if (image.isNull())
        return {};
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int half = boxSize(radius * image.devicePixelRatio()) / 2;
    if (half == 0)
        return out;
    const int w = out.width(), h = out.height();
    const qsizetype stride = out.bytesPerLine() / 4;
    auto *bits = reinterpret_cast<quint32 *>(out.bits());
    std::vector<quint32> line(size_t(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            quint32 *row = bits + y * stride;
            boxLine(row, line.data(), w, 1, half);
            std::copy(line.begin(), line.begin() + w, row);
        }
        for (int x = 0; x < w; ++x) {
            boxLine(bits + x, line.data(), h, stride, half);
            for (int y = 0; y < h; ++y)
                bits[y * stride + x] = line[size_t(y)];
        }
    }
    return out;
}

void Blur::blurredAsync(const QImage &image, qreal radius, QObject *context,
                        std::function<void(const QImage &)> done)
{
    QPointer<QObject> guard(context);
    // Delivered through the application object, which outlives any screen: the context may die
    // while the pool works, and is only looked at again on the main thread.
    auto deliver = [guard, done = std::move(done)](const QImage &result) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(app, [guard, done, result] {
            if (guard)
                done(result);
        }, Qt::QueuedConnection);
    };
    if (qsizetype(image.width()) * image.height() <= kBackgroundPixels) {
        deliver(blurred(image, radius));
        return;
    }
    QThreadPool::globalInstance()->start([image, radius, deliver] { deliver(blurred(image, radius)); });
}

} // namespace platform
