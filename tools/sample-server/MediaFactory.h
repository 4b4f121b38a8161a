#pragma once
// Draws the sample media with QPainter: artwork thumbnails (PNG), reference photos (JPEG) and
// short track videos (Motion JPEG in AVI). Safe to call from any thread once a QGuiApplication
// exists; without one the pictures carry no text.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

namespace sample {

class MediaFactory
{
public:
    static constexpr int kVideoSeconds = 24;
    static constexpr int kVideoFps = 4;

    // A programme's colour, so that the media of one programme look alike.
    static QColor colourFor(int programmeId);

    static QByteArray artworkPng(const QString &title, const QString &subtitle, QColor colour);
    // A reference photo, 640 x 400 pixels unless told.
    static QByteArray photoJpeg(const QString &title, const QString &caption, QColor colour,
                                QSize size = QSize(640, 400));
    // Each frame shows the title, the running time and the block under way.
    static QByteArray videoAvi(const QString &title, const QList<QPair<QString, int>> &blocks,
                               QColor colour);
};

} // namespace sample
