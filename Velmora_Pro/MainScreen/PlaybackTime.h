#pragma once

#include <string>

namespace VelmoraPro {

// A playback position or length as the transport shows it: "mm:ss", or "hh:mm:ss" when
// `showHours` (the file is an hour long or more). Parts are whole, rounded down.
std::string playbackTimeText(float seconds, bool showHours);

} // namespace VelmoraPro
