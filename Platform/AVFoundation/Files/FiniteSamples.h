#pragma once

#include <cstddef>

namespace AVFoundation {

// Turns every sample that is not a finite number (NaN, an infinity) into silence, as the readers
// hand samples on: a float file or a damaged stream may hold them, and a single one would carry
// through every sum, mix and gain made of it.
void silenceNonFiniteSamples(float* samples, size_t count);

} // namespace AVFoundation
