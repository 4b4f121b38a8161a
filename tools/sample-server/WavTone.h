#pragma once
// A mono 16-bit PCM WAV file of a sine tone, produced piece by piece at any offset, so that
// tracks of tens of megabytes are served without ever being held in memory. The pitch is
// rounded to a whole number of samples per period.
#include <QByteArray>
#include <QtGlobal>

namespace sample {

class WavTone
{
public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kHeaderBytes = 44;

    // totalBytes is the whole file, header included; it is rounded down to whole samples.
    WavTone(double frequencyHz, qint64 totalBytes);

    // A tone of the given length in seconds.
    static WavTone ofSeconds(double frequencyHz, int seconds);

    qint64 size() const { return m_totalBytes; }
    int durationSeconds() const;

    // Copies bytes [offset, offset + length) of the file into out; the range must lie inside size().
    void read(qint64 offset, char *out, qint64 length) const;
    QByteArray bytes() const;

    // The 44-byte header of a mono 16-bit PCM file at kSampleRate with that much sample data.
    static QByteArray headerFor(qint64 dataBytes);

private:

    // One period of the tone as little-endian samples; the data repeats it, so that reading
    // is copying (tracks of tens of megabytes are served at memory speed).
    QByteArray m_period;
    qint64 m_totalBytes;
};

} // namespace sample
