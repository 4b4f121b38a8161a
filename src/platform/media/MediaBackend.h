#pragma once

namespace platform {

// Qt Multimedia picks its backend once, when the first media object is made, from
// QT_MEDIA_BACKEND. The players are built and tested on GStreamer only (Qt 6.4's FFmpeg backend
// is not finished), so the program pins it: call this at the top of main(), before the
// application object. A value already in the environment is left as it is.
void pinMediaBackend();

} // namespace platform
