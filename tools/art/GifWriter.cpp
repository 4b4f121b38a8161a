/*
 * Encodes a list of same-size frames as one looping GIF89a file against a fixed palette. encode()
 * writes the header with a global colour table whose entry 0 is transparent. For each frame it
 * then writes a control block, a full-canvas descriptor and the pixels as palette indices. lzw()
 * compresses those indices and passes each code to CodeStream, which packs codes of growing width
 * into bytes and the bytes into length-prefixed sub-blocks.
 */
#include "GifWriter.h"

#include <unordered_map>
#include <vector>

namespace {

// Variable-width codes, least significant bit first, cut into sub-blocks of at most 255 bytes.
class CodeStream {
public:
    explicit CodeStream(QByteArray &out) : m_out(out) {}
    // Places width bits of code above the bits still pending and emits each completed byte. A
    // 3-bit code 4 followed by a 3-bit code 1 leaves 0b001100 pending.
    void put(int code, int width)
    {
        m_acc |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            byte(char(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    void finish()
    {
        // Pads the last partial byte with zeros, then writes the final, shorter block.
        if (m_bits > 0)
            byte(char(m_acc & 0xff));
        flushBlock();
        m_out.append('\0'); // block terminator
    }

private:
    void byte(char b)
    {
        m_block.append(b);
        // A sub-block holds at most 255 bytes because its length is stored in one byte.
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }
    QByteArray &m_out;
    QByteArray m_block;
    quint32 m_acc = 0;
    int m_bits = 0;
};

void putShort(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void lzw(QByteArray &out, const std::vector<quint8> &pixels, int minCodeSize)
{
    // Codes below clear stand for single indices; new strings get codes from end + 1.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    out.append(char(minCodeSize));
    CodeStream stream(out);
    std::unordered_map<quint32, int> table;
    int codeSize = minCodeSize + 1;
    int maxCode = end;
    stream.put(clear, codeSize);
    // The first pixel starts the current string, so pixels must hold at least one entry.
    int prefix = pixels.front();
    for (size_t i = 1; i < pixels.size(); ++i) {
        const quint8 k = pixels[i];
        const quint32 key = (quint32(prefix) << 8) | k;
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        stream.put(prefix, codeSize);
        table.emplace(key, ++maxCode);
        // Once the newest code no longer fits in codeSize bits, later codes are one bit wider.
        // With minCodeSize 2, the width goes from 3 to 4 when code 8 is added.
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        // 4095 is the largest 12-bit code; a clear code then resets the table and the width.
        if (maxCode == 4095) {
            stream.put(clear, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            maxCode = end;
        }
        prefix = k;
    }
    stream.put(prefix, codeSize);
    stream.put(end, codeSize);
    stream.finish();
}

int nearest(QRgb c, const QList<QRgb> &palette)
{
    // Only entries 1 onward are searched, by squared RGB distance, and on a tie the earlier entry
    // is kept.
    if (qAlpha(c) < 128)
        return 0;
    int best = 1;
    int bestDistance = INT_MAX;
    for (int i = 1; i < palette.size(); ++i) {
        const int dr = qRed(c) - qRed(palette[i]);
        const int dg = qGreen(c) - qGreen(palette[i]);
        const int db = qBlue(c) - qBlue(palette[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

QByteArray GifWriter::encode(const QList<Frame> &frames, const QList<QRgb> &opaqueColours)
{
    QList<QRgb> palette{qRgba(0, 0, 0, 0)};
    palette += opaqueColours;
    // depth is the smallest bit count that covers the palette: one transparent plus two opaque
    // colours gives 2 bits and a 4-entry table, padded with black.
    int depth = 1; // bits per entry of the colour table
    while ((1 << depth) < palette.size())
        ++depth;
    const int tableSize = 1 << depth;

    const QSize size = frames.front().image.size();
    QByteArray out("GIF89a");
    putShort(out, size.width());
    putShort(out, size.height());
    out.append(char(0x80 | ((depth - 1) << 4) | (depth - 1))); // global table, its size
    out.append('\0'); // background: entry 0
    out.append('\0'); // square pixels
    for (int i = 0; i < tableSize; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

    for (const Frame &frame : frames) {
        const QImage image = frame.image.convertToFormat(QImage::Format_ARGB32);
        // Graphic control: clear to transparent before the next frame; entry 0 is transparent.
        out.append("\x21\xf9\x04", 3);
        out.append(char((2 << 2) | 1));
        // Delays are in hundredths of a second, rounded: 110 ms gives 11.
        putShort(out, (frame.delayMs + 5) / 10);
        out.append('\0');
        out.append('\0');
        // Image descriptor: the whole canvas, no local table, not interlaced.
        out.append(',');
        putShort(out, 0);
        putShort(out, 0);
        putShort(out, size.width());
        putShort(out, size.height());
        out.append('\0');
        std::vector<quint8> pixels;
        pixels.reserve(size_t(size.width()) * size.height());
        for (int y = 0; y < size.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                pixels.push_back(quint8(nearest(line[x], palette)));
        }
        // GIF's minimum LZW code size is at least 2, even for a 1-bit table.
        lzw(out, pixels, qMax(2, depth));
    }
    out.append(';');
    return out;
}
