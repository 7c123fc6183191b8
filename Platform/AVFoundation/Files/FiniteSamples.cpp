#include "AVFoundation/Files/FiniteSamples.h"

#include <cmath>

namespace AVFoundation {

void silenceNonFiniteSamples(float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
}

} // namespace AVFoundation
