#include "MjpegAvi.h"

#include <QtEndian>
#include <algorithm>

namespace sample {

namespace {

class RiffWriter
{
public:
    QByteArray out;

    void fourcc(const char *code) { out.append(code, 4); }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        out.append(b, 4);
    }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        out.append(b, 2);
    }
    // Starts a chunk or list and answers where its size goes; close() fills it in.
    qsizetype open(const char *code)
    {
        fourcc(code);
        const qsizetype at = out.size();
        u32(0);
        return at;
    }
    void close(qsizetype sizeAt)
    {
        const quint32 size = quint32(out.size() - sizeAt - 4);
        qToLittleEndian<quint32>(size, out.data() + sizeAt);
        if (out.size() % 2)
            out.append('\0'); // chunks are padded to even length
    }
};

constexpr quint32 kHasIndex = 0x10;
constexpr quint32 kKeyFrame = 0x10;

} // namespace

MjpegAvi::MjpegAvi(QSize frameSize, int framesPerSecond)
    : m_size(frameSize), m_fps(std::max(1, framesPerSecond))
{
}

void MjpegAvi::addFrame(const QByteArray &jpeg)
{
    m_frames.append(jpeg);
}

QByteArray MjpegAvi::bytes() const
{
    quint32 largest = 0;
    qsizetype total = 0;
    for (const QByteArray &f : m_frames) {
        largest = std::max<quint32>(largest, quint32(f.size()));
        total += f.size() + 8 + 1;
    }
    const quint32 frames = quint32(m_frames.size());
    const quint32 width = quint32(m_size.width());
    const quint32 height = quint32(m_size.height());

    RiffWriter w;
    w.out.reserve(total + 512 + qsizetype(frames) * 16);
    const qsizetype riff = w.open("RIFF");
    w.fourcc("AVI ");

    const qsizetype hdrl = w.open("LIST");
    w.fourcc("hdrl");
    const qsizetype avih = w.open("avih");
    w.u32(1000000 / quint32(m_fps)); // microseconds per frame
    w.u32(largest * quint32(m_fps)); // max bytes per second
    w.u32(0);                        // padding granularity
    w.u32(kHasIndex);
    w.u32(frames);
    w.u32(0);                        // initial frames
    w.u32(1);                        // streams
    w.u32(largest);                  // suggested buffer size
    w.u32(width);
    w.u32(height);
    for (int i = 0; i < 4; ++i)
        w.u32(0);
    w.close(avih);

    const qsizetype strl = w.open("LIST");
    w.fourcc("strl");
    const qsizetype strh = w.open("strh");
    w.fourcc("vids");
    w.fourcc("MJPG");
    w.u32(0);                        // flags
    w.u16(0);                        // priority
    w.u16(0);                        // language
    w.u32(0);                        // initial frames
    w.u32(1);                        // scale
    w.u32(quint32(m_fps));           // rate: rate / scale = frames per second
    w.u32(0);                        // start
    w.u32(frames);                   // length in frames
    w.u32(largest);                  // suggested buffer size
    w.u32(0xFFFFFFFFu);              // quality: default
    w.u32(0);                        // sample size: varies
    w.u16(0);
    w.u16(0);
    w.u16(quint16(width));
    w.u16(quint16(height));
    w.close(strh);
    const qsizetype strf = w.open("strf");
    w.u32(40);                       // size of this bitmap header
    w.u32(width);
    w.u32(height);
    w.u16(1);                        // planes
    w.u16(24);                       // bits per pixel
    w.fourcc("MJPG");
    w.u32(width * height * 3);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    w.close(strf);
    w.close(strl);
    w.close(hdrl);

    const qsizetype movi = w.open("LIST");
    const qsizetype moviStart = w.out.size(); // index offsets count from the "movi" code
    w.fourcc("movi");
    QList<QPair<quint32, quint32>> index; // offset, size
    index.reserve(m_frames.size());
    for (const QByteArray &f : m_frames) {
        index.append({quint32(w.out.size() - moviStart), quint32(f.size())});
        const qsizetype chunk = w.open("00dc");
        w.out.append(f);
        w.close(chunk);
    }
    w.close(movi);

    const qsizetype idx1 = w.open("idx1");
    for (const auto &[offset, size] : index) {
        w.fourcc("00dc");
        w.u32(kKeyFrame);
        w.u32(offset);
        w.u32(size);
    }
    w.close(idx1);
    w.close(riff);
    return w.out;
}

} // namespace sample
