// Must not compile: a feature below playback reaches the audio player through the shell only.
#include "core/common/QVAudioControllerBase.h"
#include "playback/QVAudioController.h"
