#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;

// Every picture and animation the screens load by name, drawn in one flat style. Sizes are in
// design points; the files are written at twice that many pixels.
class ArtCatalogue {
public:
    static constexpr int kScale = 2;

    struct Picture {
        QString name;
        QSizeF points;
        std::function<void(QPainter &, QSizeF)> draw; // in points
    };
    struct Animation {
        QString name;
        QSizeF points;
        int frameCount;
        int delayMs;
        std::function<QImage(int frame)> frame; // pixels, drawn in animationPalette() only
    };

    static QList<Picture> pictures();
    static QList<Animation> animations();
    static QList<QRgb> animationPalette();

    static QImage render(const Picture &picture);
};
