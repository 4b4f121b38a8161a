#pragma once

namespace platform {

// Qt Multimedia picks its backend once, when the first media object is made, from
// QT_MEDIA_BACKEND. The players are built and tested on GStreamer only (Qt 6.4's FFmpeg backend
// is not finished), so the program pins it: call this at the top of main(), before the
// application object. A value already in the environment is left as it is.
void pinMediaBackend();

// Starts GStreamer on a worker, once per process: reading its registry (building it, about a
// second, when there is none) would otherwise hold the main thread at the first track or film.
// A screen from which a medium may be asked for calls it when it shows; nothing waits for it, and
// a player made meanwhile waits in GStreamer's own start for what is left.
void startMediaBackendInBackground();

} // namespace platform
