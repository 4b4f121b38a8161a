#include "WavTone.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace sample {

namespace {
constexpr int kBytesPerSample = 2;

void putLe32(char *at, quint32 value) { qToLittleEndian<quint32>(value, at); }
void putLe16(char *at, quint16 value) { qToLittleEndian<quint16>(value, at); }
} // namespace

WavTone::WavTone(double frequencyHz, qint64 totalBytes)
    : m_frequency(frequencyHz)
{
    // RIFF sizes are 32-bit; keep whole samples after the header.
    const qint64 data = std::clamp<qint64>(totalBytes - kHeaderBytes, 0, 0xFFFFFFF0LL);
    m_totalBytes = kHeaderBytes + data - data % kBytesPerSample;
}

WavTone WavTone::ofSeconds(double frequencyHz, int seconds)
{
    return WavTone(frequencyHz, kHeaderBytes + qint64(seconds) * kSampleRate * kBytesPerSample);
}

int WavTone::durationSeconds() const
{
    return int((m_totalBytes - kHeaderBytes) / (kSampleRate * kBytesPerSample));
}

QByteArray WavTone::header() const
{
    QByteArray h(kHeaderBytes, '\0');
    char *p = h.data();
    const quint32 dataBytes = quint32(m_totalBytes - kHeaderBytes);
    std::memcpy(p, "RIFF", 4);
    putLe32(p + 4, 36 + dataBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    putLe32(p + 16, 16);                 // fmt chunk size
    putLe16(p + 20, 1);                  // PCM
    putLe16(p + 22, 1);                  // mono
    putLe32(p + 24, kSampleRate);
    putLe32(p + 28, kSampleRate * kBytesPerSample);
    putLe16(p + 32, kBytesPerSample);    // block align
    putLe16(p + 34, 16);                 // bits per sample
    std::memcpy(p + 36, "data", 4);
    putLe32(p + 40, dataBytes);
    return h;
}

qint16 WavTone::sampleAt(qint64 index) const
{
    // A quarter of full scale: audible, never clipping. The phase is reduced first so that
    // samples deep into a long file stay exact.
    const qint64 period = qint64(kSampleRate) * 1000;
    const double t = double(index % period) / kSampleRate;
    return qint16(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * m_frequency * t)));
}

void WavTone::read(qint64 offset, char *out, qint64 length) const
{
    Q_ASSERT(offset >= 0 && length >= 0 && offset + length <= m_totalBytes);
    if (offset < kHeaderBytes) {
        const QByteArray h = header();
        const qint64 n = std::min<qint64>(length, kHeaderBytes - offset);
        std::memcpy(out, h.constData() + offset, size_t(n));
        out += n;
        offset += n;
        length -= n;
    }
    while (length > 0) {
        const qint64 dataOffset = offset - kHeaderBytes;
        char sample[kBytesPerSample];
        qToLittleEndian<qint16>(sampleAt(dataOffset / kBytesPerSample), sample);
        const qint64 within = dataOffset % kBytesPerSample;
        const qint64 n = std::min<qint64>(length, kBytesPerSample - within);
        std::memcpy(out, sample + within, size_t(n));
        out += n;
        offset += n;
        length -= n;
    }
}

QByteArray WavTone::bytes() const
{
    QByteArray all(m_totalBytes, Qt::Uninitialized);
    read(0, all.data(), all.size());
    return all;
}

} // namespace sample
