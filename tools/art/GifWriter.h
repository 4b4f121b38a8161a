#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

// A small GIF89a encoder (Qt reads GIF but cannot write it). Frames are mapped onto a fixed
// palette: pixels under half opacity become the transparent entry 0, the others take the
// nearest palette colour, so the art must be drawn in the palette's colours to stay exact.
class GifWriter {
public:
    struct Frame {
        QImage image; // all frames of one size
        int delayMs = 100;
    };

    // palette: up to 255 opaque colours (entry 0 is added as the transparent one).
    // The animation loops for ever.
    static QByteArray encode(const QList<Frame> &frames, const QList<QRgb> &palette);
};
