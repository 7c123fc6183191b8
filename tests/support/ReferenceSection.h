#pragma once

#include "Biquads/BiquadDesign.h"

#include <vector>

namespace TestSupport {

// The plain reference of a second-order section: over the whole signal, direct form I in double
// precision, each output stored in single precision.
inline void referenceSection(const Biquads::BiquadCoefficients& c, std::vector<float>& samples) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& sample : samples) {
        const double x = sample;
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a2 * y2 - c.a1 * y1;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        sample = float(y);
    }
}

} // namespace TestSupport
