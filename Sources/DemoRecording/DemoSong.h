#pragma once

#include "DemoRecording/Instruments.h"

namespace DemoRecording {

// Four bars of a calm minor groove at 110 beats per minute (A minor, F, C, G) with drums, bass,
// a pad and a plucked arpeggio, and a short ring-out: about ten seconds of stereo, peaking at
// -1 dBFS.
StereoTrack renderDemoSong(double sampleRate);

} // namespace DemoRecording
