#pragma once

#include "AVFoundation/AVAudioFormat.h"

#include <string>

namespace AVFoundation {

// "[key: value, ...]" for a log line.
std::string describe(const AVAudioSettings& settings);

} // namespace AVFoundation
