#pragma once
// Encodes WAV files to MP3 with GStreamer's gst-launch-1.0 and the LAME encoder (lamemp3enc),
// constant bit rate with a Xing header, so that players read the length at once. Safe from
// any thread: each encoding is a child process of its own.
#include <QString>
#include <atomic>

namespace sample {

class Mp3Encoder
{
public:
    static constexpr int kKbps = 48;
    static constexpr int kTimeoutMs = 120000;

    // gst-launch-1.0 is there and knows lamemp3enc.
    static bool isAvailable();
    // Writes mp3File from wavFile. A wait longer than kTimeoutMs, or `cancel` turning true,
    // ends the encoder. False when no whole file was made; a file already at mp3File
    // is then left as it was.
    static bool encode(const QString &wavFile, const QString &mp3File,
                       const std::atomic<bool> *cancel = nullptr);
};

} // namespace sample
