#pragma once

#include "platform/media/MediaModule.h"

namespace platform {

// The media side over Qt Multimedia: QtAudioPlayer, QtFilmPlayer and SystemAudioRouteSource.
const MediaModule &qtMediaModule();

} // namespace platform
