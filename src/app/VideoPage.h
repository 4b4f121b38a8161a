#pragma once

// Installs the film player as the page that the class screen, the audio player and the routine
// screen open for a track's video (ClassPages::setVideoFactory). main() calls it at start-up.
void installVideoPage();
