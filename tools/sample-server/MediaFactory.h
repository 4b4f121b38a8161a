#pragma once
// Draws the sample media with QPainter: artwork thumbnails (PNG), reference photos (JPEG) and
// short track videos (Motion JPEG in AVI); makes the demo tracks' music (WAV, and MP3 through
// GStreamer). Safe to call from any thread once a QGuiApplication
// exists; without one the pictures carry no text.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <atomic>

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

    // A demo track's music (TrackMusic), `seconds` long, as a whole WAV file.
    static QByteArray trackWav(double keyHz, int seconds);
    // Makes a demo track's music as an MP3 file (Mp3Encoder), through a WAV file beside it that
    // is removed afterwards. False when it could not; see Mp3Encoder::encode().
    static bool makeTrackMp3(double keyHz, int seconds, const QString &mp3File,
                             const std::atomic<bool> *cancel = nullptr);
};

} // namespace sample
