/*
 * Renders the sample media into byte arrays: gradient backdrops with shapes and text become PNG or
 * JPEG images, and MjpegAvi assembles a fixed-length Motion JPEG film from them frame by frame.
 * Demo music comes from TrackMusic and can be turned into MP3 by Mp3Encoder. Text is drawn only
 * when the running application is a QGuiApplication; otherwise the images keep only their shapes
 * and colours. makeTrackMp3 writes the WAV to a temporary file next to the target and deletes it
 * whatever the outcome.
 */
#include "MediaFactory.h"

#include "MjpegAvi.h"
#include "Mp3Encoder.h"
#include "TrackMusic.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace sample {

namespace {

// Also false when no application object exists, since qobject_cast of a null pointer gives null.
bool canDrawText()
{
    // Fonts need the GUI application; a bare core application draws shapes only.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void drawText(QPainter &p, const QRect &box, int pixelSize, bool bold, const QString &text,
              int flags = Qt::AlignCenter | Qt::TextWordWrap)
{
    if (!canDrawText())
        return;
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, flags, text);
}

// A diagonal gradient from a lighter to a darker shade fills the whole image, so every pixel of
// the new QImage is painted.
QImage backdrop(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(QPointF(0, 0), QPointF(size.width(), size.height()));
    g.setColorAt(0, colour.lighter(130));
    g.setColorAt(1, colour.darker(160));
    p.fillRect(image.rect(), g);
    return image;
}

// Encodes into memory through a QBuffer; a quality of -1 leaves the format's default.
QByteArray encode(const QImage &image, const char *format, int quality = -1)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return out;
}

// 83 seconds gives "01:23"; minutes are not wrapped into hours.
QString clock(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}

} // namespace

// 4, 5 and 6 are the programme ids that the catalogue's shapes use; any other id gets grey.
QColor MediaFactory::colourFor(int programmeId)
{
    switch (programmeId) {
    case 4: return QColor(212, 99, 58);
    case 5: return QColor(72, 156, 160);
    case 6: return QColor(150, 70, 150);
    default: return QColor(90, 90, 90);
    }
}

QByteArray MediaFactory::artworkPng(const QString &title, const QString &subtitle, QColor colour)
{
    // Twice the thumbnail's 74 x 110 points.
    QImage image = backdrop(QSize(148, 220), colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPoint(74, 80), 52, 52);
    drawText(p, QRect(8, 140, 132, 50), 20, true, title);
    drawText(p, QRect(8, 188, 132, 24), 13, false, subtitle);
    p.end();
    return encode(image, "PNG");
}

QByteArray MediaFactory::photoJpeg(const QString &title, const QString &caption, QColor colour, QSize size)
{
    // Drawn on a 640 x 400 canvas, scaled to the size asked.
    QImage image = backdrop(size, colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All later coordinates, font pixel sizes included, are in 640 x 400 space; a 3200 x 2000
    // photo draws at five times that scale.
    p.scale(size.width() / 640.0, size.height() / 400.0);
    // A figure of sorts: a bar and two plates.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRect(120, 180, 400, 16), 8, 8);
    p.drawRoundedRect(QRect(100, 130, 30, 116), 6, 6);
    p.drawRoundedRect(QRect(510, 130, 30, 116), 6, 6);
    drawText(p, QRect(20, 20, 600, 60), 36, true, title);
    drawText(p, QRect(20, 320, 600, 60), 24, false, caption);
    p.end();
    return encode(image, "JPEG", 80);
}

QByteArray MediaFactory::videoAvi(const QString &title, const QList<QPair<QString, int>> &blocks,
                                  QColor colour)
{
    const QSize size(320, 180);
    MjpegAvi avi(size, kVideoFps);
    QImage background = backdrop(size, colour);
    {
        QPainter p(&background);
        drawText(p, QRect(10, 20, 300, 60), 24, true, title);
    }
    // 24 seconds at 4 frames per second gives 96 frames.
    const int frames = kVideoSeconds * kVideoFps;
    for (int f = 0; f < frames; ++f) {
        const int second = f / kVideoFps;
        QString block;
        // Keeps the last block whose start has passed, so blocks must come in rising start order;
        // before the first start the line stays empty.
        for (const auto &[name, start] : blocks)
            if (start <= second)
                block = name;
        // Copies the background, which already carries the title, so only the parts that change
        // per frame are painted.
        QImage frame = background;
        QPainter p(&frame);
        // The progress bar grows from 3 pixels on the first frame to 300 on the last.
        p.fillRect(QRect(10, 160, 300 * (f + 1) / frames, 8), Qt::white);
        // A square that crosses the picture every two seconds: a grabbed frame shows motion.
        const int sweep = 2 * kVideoFps;
        // sweep is 8 frames: x runs 10, 37 and so on up to 200 over frames 0 to 7, then jumps
        // back.
        p.fillRect(QRect(10 + 190 * (f % sweep) / (sweep - 1), 4, 24, 16), QColor(255, 230, 0));
        drawText(p, QRect(10, 80, 300, 40), 32, true, clock(second));
        drawText(p, QRect(10, 120, 300, 30), 18, false, block);
        // The frame's number, so a picture tells where the film stands to the frame.
        drawText(p, QRect(230, 2, 85, 20), 14, false, QStringLiteral("#%1").arg(f, 3, 10, QLatin1Char('0')));
        p.end();
        avi.addFrame(encode(frame, "JPEG", 70));
    }
    return avi.bytes();
}

QByteArray MediaFactory::trackWav(double keyHz, int seconds)
{
    return TrackMusic(keyHz, seconds).bytes();
}

bool MediaFactory::makeTrackMp3(double keyHz, int seconds, const QString &mp3File,
                                const std::atomic<bool> *cancel)
{
    // The temporary WAV sits beside the target as "<mp3File>.wav.part".
    const QString wavFile = mp3File + ".wav.part";
    bool written = false;
    {
        QFile wav(wavFile);
        // Short-circuits, so nothing is written if open fails and no flush happens if the write
        // fails or is cancelled; the braces close the file before the encoder reads it.
        written = wav.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && TrackMusic(keyHz, seconds).write(wav, cancel) && wav.flush();
    }
    const bool made = written && Mp3Encoder::encode(wavFile, mp3File, cancel);
    // Removed on every path, including failure and cancellation.
    QFile::remove(wavFile);
    return made;
}

} // namespace sample
