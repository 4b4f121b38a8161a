#pragma once

#include "platform/media/MediaModule.h"

namespace platform {

// The media side when the plugin did not load: every audio player fails its load (as for a file
// that cannot be played), every film ends its run in an error (UnavailableFilmPlayer), and the desktop
// offers no audio output. The screens then fail through their usual error paths.
const MediaModule &unavailableMediaModule();

} // namespace platform
