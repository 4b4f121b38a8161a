#pragma once

#include <QByteArray>

namespace testsupport {

// A film of the size a phone records: 1920x1080 at 30 frames a second, H.264 (High profile,
// 4:2:0) in MP4 with its index in front, as a streamed film has it; a moving test picture without
// sound. Made by GStreamer's gst-launch-1.0 with the x264 encoder, as the sample server makes its
// media.
class PhoneFilm {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    static constexpr int kFps = 30;

    // The film's bytes, `seconds` long; empty when the tools or the encoder are missing (the
    // reason goes to standard error).
    static QByteArray make(int seconds);
};

} // namespace testsupport
