#pragma once

#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <QString>

namespace platform {

// The application's pictures by the names the screens use ("menu.png", "audio-playing.gif").
// The files under resources/images are drawn at twice their size in points (retina), so what
// this hands out carries a device pixel ratio of 2: deviceIndependentSize() is the size in
// points that "the image's own size" frames want, and painting stays sharp on dense screens.
class ImageAssets {
public:
    static constexpr qreal kScale = 2.0;

    // The resource path of a picture (":/images/<name>").
    static QString path(const QString &name);
    // A null image or pixmap when there is no such picture (first frame for an animation).
    // Takes a picture preloaded under that name (waiting for it if need be) instead of reading
    // the file again.
    static QImage image(const QString &name);
    // Begins decoding a PNG picture on a thread of its own (libpng alone, no image-format
    // plugins), for the next image(name) to take: for a picture the first frame needs while
    // start-up does other work. What it cannot decode, image() decodes the usual way. May be
    // called before the application object, from the thread that will make it.
    static void preload(const QString &name);
    static QPixmap pixmap(const QString &name);
    // The size in points, read from the file's header; empty when there is no such picture.
    static QSizeF pointSize(const QString &name);
};

} // namespace platform
