/*
 * Serves a WAV sine tone as any byte range of a file that is never built whole, except by bytes().
 * The constructor fixes the file length and fills one period of samples. read copies header bytes
 * from headerFor for offsets below 44, then copies the period again and again for the data.
 * ofSeconds and durationSeconds convert between seconds and that length.
 */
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
{
    // RIFF sizes are 32-bit; keep whole samples after the header.
    const qint64 data = std::clamp<qint64>(totalBytes - kHeaderBytes, 0, 0xFFFFFFF0LL);
    m_totalBytes = kHeaderBytes + data - data % kBytesPerSample;

    // A period is the rounded count of samples per cycle, at least 2: 440 Hz gives lround(50.11) =
    // 50 samples, so 441 Hz is what plays; a frequency below 1 Hz counts as 1.
    const int samples = std::max(2, int(std::lround(kSampleRate / std::max(1.0, frequencyHz))));
    m_period.resize(samples * kBytesPerSample);
    for (int i = 0; i < samples; ++i) {
        // A quarter of full scale: audible, never clipping.
        const double v = 8000.0 * std::sin(2.0 * std::numbers::pi * i / samples);
        qToLittleEndian<qint16>(qint16(std::lround(v)), m_period.data() + i * kBytesPerSample);
    }
}

WavTone WavTone::ofSeconds(double frequencyHz, int seconds)
{
    return WavTone(frequencyHz, kHeaderBytes + qint64(seconds) * kSampleRate * kBytesPerSample);
}

int WavTone::durationSeconds() const
{
    // Partial seconds are truncated.
    return int((m_totalBytes - kHeaderBytes) / (kSampleRate * kBytesPerSample));
}

QByteArray WavTone::headerFor(qint64 sampleBytes)
{
    QByteArray h(kHeaderBytes, '\0');
    char *p = h.data();
    const quint32 dataBytes = quint32(std::clamp<qint64>(sampleBytes, 0, 0xFFFFFFF0LL));
    std::memcpy(p, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: the other 36 header bytes plus the
    // data.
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

void WavTone::read(qint64 offset, char *out, qint64 length) const
{
    Q_ASSERT(offset >= 0 && length >= 0 && offset + length <= m_totalBytes);
    if (offset < kHeaderBytes) {
        const QByteArray h = headerFor(m_totalBytes - kHeaderBytes);
        const qint64 n = std::min<qint64>(length, kHeaderBytes - offset);
        std::memcpy(out, h.constData() + offset, size_t(n));
        out += n;
        offset += n;
        length -= n;
    }
    while (length > 0) {
        // Sample data begins right after the header, so data offset 0 is the period's first byte;
        // with a 100-byte period, offset 194 lands 50 bytes in, copies 50, then wraps to the
        // period's start.
        const qint64 within = (offset - kHeaderBytes) % m_period.size();
        const qint64 n = std::min<qint64>(length, m_period.size() - within);
        std::memcpy(out, m_period.constData() + within, size_t(n));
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
