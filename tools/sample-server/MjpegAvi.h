#pragma once
// Writes an AVI file whose one video stream is a sequence of JPEG frames (Motion JPEG), the
// kind GStreamer's avidemux and jpegdec play without any other codec.
#include <QByteArray>
#include <QList>
#include <QSize>

namespace sample {

class MjpegAvi
{
public:
    MjpegAvi(QSize frameSize, int framesPerSecond);

    void addFrame(const QByteArray &jpeg);
    int frameCount() const { return int(m_frames.size()); }

    // The whole file: header list, movie list and the index.
    QByteArray bytes() const;

private:
    QSize m_size;
    int m_fps;
    QList<QByteArray> m_frames;
};

} // namespace sample
