#pragma once
// The music of a demo track: a steady beat with plucks of the track's key note that turn
// through four chords every four bars, fading in and out; mono 16-bit PCM WAV at 22050 Hz.
// Made piece by piece, so that a five-minute track never sits in memory whole.
#include "WavTone.h"

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

namespace sample {

class TrackMusic
{
public:
    static constexpr int kSampleRate = WavTone::kSampleRate;
    static constexpr int kBeatsPerMinute = 128;

    TrackMusic(double keyHz, int seconds);

    qint64 sampleCount() const { return m_samples; }
    // The whole WAV file: header, then every sample; false when the device refused a write.
    bool write(QIODevice &out) const;
    QByteArray bytes() const;

private:
    double m_keyHz;
    qint64 m_samples;
};

} // namespace sample
