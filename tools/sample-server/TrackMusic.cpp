#include "TrackMusic.h"

#include "WavTone.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sample {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFadeSeconds = 2.0;
// Semitones above the key of the chord of each four bars.
constexpr int kChordSteps[] = {0, 5, 7, 3};
} // namespace

TrackMusic::TrackMusic(double keyHz, int seconds)
    : m_keyHz(std::clamp(keyHz, 55.0, 1000.0)), m_samples(qint64(std::max(seconds, 0)) * kSampleRate)
{
}

bool TrackMusic::write(QIODevice &out) const
{
    if (out.write(WavTone::headerFor(m_samples * 2)) != WavTone::kHeaderBytes)
        return false;

    const double beat = 60.0 / kBeatsPerMinute;
    const double eighth = beat / 2;
    const double total = double(m_samples) / kSampleRate;
    double kickPhase = 0;
    double notePhase = 0;
    quint32 noise = 0x12345678u;
    std::vector<char> chunk;
    for (qint64 start = 0; start < m_samples; start += kSampleRate) {
        const qint64 n = std::min<qint64>(kSampleRate, m_samples - start);
        chunk.resize(size_t(n) * 2);
        for (qint64 i = 0; i < n; ++i) {
            const double t = double(start + i) / kSampleRate;
            const qint64 beatNo = qint64(t / beat);
            const double inBeat = t - double(beatNo) * beat;
            const double inEighth = std::fmod(t, eighth);
            const int chord = kChordSteps[(beatNo / 16) % 4];
            const double note = m_keyHz * std::pow(2.0, chord / 12.0);

            // A kick whose pitch falls fast, on every beat.
            if (inBeat < 1.0 / kSampleRate)
                kickPhase = 0;
            kickPhase += kTwoPi * (45.0 + 90.0 * std::exp(-inBeat * 30.0)) / kSampleRate;
            const double kick = std::sin(kickPhase) * std::exp(-inBeat * 14.0);
            // A plucked note on every eighth, with its octave.
            notePhase += kTwoPi * note / kSampleRate;
            const double pluck = (std::sin(notePhase) + 0.3 * std::sin(2 * notePhase)) * std::exp(-inEighth * 9.0);
            // A short hiss between the beats.
            noise = noise * 1664525u + 1013904223u;
            const double hat = inBeat >= eighth
                ? (double(noise >> 16) / 32768.0 - 1.0) * std::exp(-(inBeat - eighth) * 60.0)
                : 0.0;

            const double fade = std::min({1.0, t / kFadeSeconds, (total - t) / kFadeSeconds});
            const double v = std::max(fade, 0.0) * (0.5 * kick + 0.28 * pluck + 0.06 * hat);
            qToLittleEndian<qint16>(qint16(std::lround(std::clamp(v, -1.0, 1.0) * 20000.0)),
                                    chunk.data() + i * 2);
        }
        if (out.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size()))
            return false;
    }
    return true;
}

QByteArray TrackMusic::bytes() const
{
    QByteArray all;
    QBuffer buffer(&all);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return all;
}

} // namespace sample
