#pragma once

#include "AVFoundation/AVAudioSession.h"

namespace AVFoundation {

// The route of the sound server's default output (PulseAudio or PipeWire, asked through
// `pactl`): its port type guessed from the sink and its active port, its name the sink's
// description. A built-in "Speaker" when there is no server to ask.
AVAudioSessionRouteDescription soundServerRoute();

} // namespace AVFoundation
