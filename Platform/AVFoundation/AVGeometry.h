#pragma once

#include <cmath>

namespace AVFoundation {

// A size in pixels of a video track or a rendered frame.
struct AVSize {
    double width = 0;
    double height = 0;
    bool operator==(const AVSize&) const = default;
};

// How a video track's frames are to be turned for display: x' = a x + c y + tx, y' = b x + d y + ty.
struct AVAffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool isIdentity() const { return *this == AVAffineTransform{}; }
    // The size a frame of `size` takes once turned (the extent, signs kept as the matrix gives them).
    AVSize apply(AVSize size) const {
        return {a * size.width + c * size.height, b * size.width + d * size.height};
    }
    bool operator==(const AVAffineTransform&) const = default;
};

} // namespace AVFoundation
