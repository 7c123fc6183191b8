#pragma once

#include <cmath>
#include <type_traits>

namespace Biquads {

// The order in which a section sums its two feedback terms. The two sums round differently, so
// their outputs part in the last bit; each family keeps the order its sound was made with.
enum class FeedbackOrder {
    // … − a2·y[n−2] − a1·y[n−1]: the previous output, the only term on the recursion's critical
    // path, comes in last.
    previousOutputLast,
    // … − a1·y[n−1] − a2·y[n−2].
    previousOutputFirst,
};

// A section's coefficients in the type of the frames it runs on: one channel, or a vector of
// channels that go through the same arithmetic together.
template <typename Frame> struct BiquadTaps { Frame b0, b1, b2, a1, a2; };

// `value` in every channel of a frame.
template <typename Frame> Frame frameOf(double value) {
    if constexpr (std::is_floating_point_v<Frame>) {
        return value;
    } else {
        return Frame{value, value};
    }
}

// The samples a section keeps: the last two inputs and outputs, x1 and y1 the later.
template <typename Frame> struct BiquadHistory { Frame x1{}, x2{}, y1{}, y2{}; };

// Keeps x and y as the latest input and output, as a section that took x and gave y does; a glide
// in another form keeps the samples the direct form goes on from.
template <typename Frame> void remember(BiquadHistory<Frame>& h, Frame x, Frame y) {
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
}

// Takes frame x through the section in direct form I; returns what it gives.
template <FeedbackOrder order, typename Frame>
inline Frame stepDirectForm(const BiquadTaps<Frame>& c, BiquadHistory<Frame>& h, Frame x) {
    Frame y;
    if constexpr (order == FeedbackOrder::previousOutputLast) {
        y = c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 - c.a2 * h.y2 - c.a1 * h.y1;
    } else {
        y = c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 - c.a1 * h.y1 - c.a2 * h.y2;
    }
    remember(h, x, y);
    return y;
}

// Whether a frame (the sum of what a section keeps) holds only finite numbers.
template <typename Frame> bool isFiniteFrame(Frame sum) {
    if constexpr (std::is_floating_point_v<Frame>) {
        return std::isfinite(sum);
    } else {
        return std::isfinite(sum[0] + sum[1]);
    }
}

// A sample that is not a finite number stays in the recursion for good: the section starts again
// from silence. `alsoKept` is what else the section keeps, such as a glide's state, which the
// caller forgets where this returns true.
template <typename Frame, typename... Rest> bool forgetIfSpoiled(BiquadHistory<Frame>& h, Rest... alsoKept) {
    if (isFiniteFrame(((h.x1 + h.x2 + h.y1 + h.y2) + ... + alsoKept))) {
        return false;
    }
    h = {};
    return true;
}

} // namespace Biquads
