#pragma once

#include <QImage>
#include <QObject>
#include <functional>

namespace platform {

// The image blur helper: a blurred copy of an image for a radius. Three box passes in each
// direction approximate a Gaussian whose standard deviation is the radius, in points: a picture
// with a device pixel ratio of 2 is blurred over twice as many pixels. Edges are extended, so a
// uniform image stays uniform and no channel leaves the range of its neighbours.
class Blur {
public:
    // Pure and thread-safe. The result has the size and pixel ratio of `image`, in ARGB32
    // premultiplied.
    // A null image gives a null image; a radius <= 0 gives an unblurred copy.
    static QImage blurred(const QImage &image, qreal radius);

    // Pictures above this many pixels are blurred on the background pool by blurredAsync.
    static constexpr qsizetype kBackgroundPixels = 256 * 256;

    // Blurs (large pictures on the background pool) and hands the result to `done` on the main
    // thread on a later turn of its event loop, never synchronously; nothing is called when
    // `context` is gone by then.
    static void blurredAsync(const QImage &image, qreal radius, QObject *context,
                             std::function<void(const QImage &)> done);

    // Side of the box of one pass for a radius (odd, at least 1).
    static int boxSize(qreal radius);
};

} // namespace platform
