/*
 * Renders a demo track's music one sample at a time into a WAV stream. write sends the header from
 * WavTone::headerFor, then fills and writes one second of samples per pass, so memory never holds
 * more than one chunk whatever the length. Kick, pluck and hiss each restart their envelope at
 * fixed beat positions and decay by per-sample multiplication. bytes runs the same write into an
 * in-memory buffer.
 */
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

// The key is held between 55 and 1000 Hz, and a negative length gives zero samples, so write then
// produces a header with no data.
TrackMusic::TrackMusic(double keyHz, int seconds)
    : m_keyHz(std::clamp(keyHz, 55.0, 1000.0)), m_samples(qint64(std::max(seconds, 0)) * kSampleRate)
{
}

bool TrackMusic::write(QIODevice &out) const
{
    if (out.write(WavTone::headerFor(m_samples * 2)) != WavTone::kHeaderBytes)
        return false;

    // Each sound decays from where it starts: envelopes are kept by multiplying per sample.
    const qint64 beat = qint64(std::llround(kSampleRate * 60.0 / kBeatsPerMinute));
    // At 128 beats per minute a beat is llround(22050 * 60 / 128) = llround(10335.94) = 10336
    // samples, an eighth 5168, and the fade spans 44100 samples.
    const qint64 eighth = beat / 2;
    const double kickDecay = std::exp(-14.0 / kSampleRate);
    const double kickSweepDecay = std::exp(-30.0 / kSampleRate);
    const double pluckDecay = std::exp(-9.0 / kSampleRate);
    const double hatDecay = std::exp(-60.0 / kSampleRate);
    const qint64 fade = qint64(kFadeSeconds * kSampleRate);

    double kickPhase = 0, kickEnv = 0, kickSweep = 0;
    double notePhase = 0, noteStep = 0, pluckEnv = 0;
    double hatEnv = 0;
    quint32 noise = 0x12345678u;
    std::vector<char> chunk;
    // Each pass makes and writes one second, 22050 samples or 44100 bytes; the last chunk holds
    // only what remains.
    for (qint64 start = 0; start < m_samples; start += kSampleRate) {
        const qint64 n = std::min<qint64>(kSampleRate, m_samples - start);
        chunk.resize(size_t(n) * 2);
        for (qint64 i = 0; i < n; ++i) {
            const qint64 s = start + i;
            const qint64 inBeat = s % beat;
            if (inBeat == 0) {
                // A kick whose pitch falls fast, and the chord of these four bars.
                kickPhase = 0;
                kickEnv = 1;
                kickSweep = 1;
                // Sixteen beats are four bars, so the chord index moves on every 16 beats and
                // cycles through the steps: beats 16 to 31 play 5 semitones up, and a 220 Hz key
                // gives 220 * 2^(5/12) ≈ 293.7 Hz.
                const int chord = kChordSteps[(s / beat / 16) % 4];
                noteStep = kTwoPi * m_keyHz * std::pow(2.0, chord / 12.0) / kSampleRate;
            }
            if (s % eighth == 0)
                pluckEnv = 1; // a plucked note on every eighth
            if (inBeat == eighth)
                hatEnv = 1;   // a short hiss between the beats

            kickPhase += kTwoPi * (45.0 + 90.0 * kickSweep) / kSampleRate;
            notePhase += noteStep;
            // A linear congruential generator gives the hiss; its top 16 bits, scaled, fall in
            // [-1, 1).
            noise = noise * 1664525u + 1013904223u;
            const double kick = std::sin(kickPhase) * kickEnv;
            const double pluck = (std::sin(notePhase) + 0.3 * std::sin(2 * notePhase)) * pluckEnv;
            const double hat = (double(noise >> 16) / 32768.0 - 1.0) * hatEnv;
            kickEnv *= kickDecay;
            kickSweep *= kickSweepDecay;
            pluckEnv *= pluckDecay;
            hatEnv *= hatDecay;

            // Gain rises linearly from 0 over the first two seconds and falls back to 0 over the
            // last two; a track shorter than four seconds never reaches 1.
            const double gain = double(std::min({fade, s, m_samples - s})) / double(fade);
            const double v = gain * (0.5 * kick + 0.28 * pluck + 0.06 * hat);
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
