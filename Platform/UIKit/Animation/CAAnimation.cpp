/*
 * Turns a clock time into eased progress by taking it relative to beginTime, checking it against
 * the active duration and fill mode, folding it into one cycle and passing it through the timing
 * function.
 */
#include "UIKit/Animation/CAAnimation.h"

#include <cmath>

namespace UIKit {

double CABasicAnimation::activeDuration() const {
    // The largest finite count is the platform's way of saying "for ever".
    if (std::isinf(repeatCount) || repeatCount >= std::numeric_limits<float>::max()) {
        return std::numeric_limits<double>::infinity();
    }
    const double repeats = repeatCount > 0 ? repeatCount : 1.0;
    return duration * repeats * (autoreverses ? 2 : 1);
}

std::optional<double> CABasicAnimation::progressAt(double time) const {
    const double local = time - beginTime;
    const bool fillsBackwards = fillMode == CAFillMode::backwards || fillMode == CAFillMode::both;
    const bool fillsForwards = fillMode == CAFillMode::forwards || fillMode == CAFillMode::both;
    if (local < 0) {
        return fillsBackwards ? std::optional<double>(timingFunction.evaluate(0)) : std::nullopt;
    }
    const double total = activeDuration();
    if (local >= total && !fillsForwards) {
        return std::nullopt;
    }
    const double cycle = duration * (autoreverses ? 2 : 1);
    // Returns before fmod would meet a zero cycle, with the end state: back at the start value if
    // the animation reverses.
    if (duration <= 0) {
        return autoreverses ? 0.0 : 1.0;
    }
    // Past the end, a forwards fill holds where the last cycle stopped: duration 2 with 1.5
    // repeats has total 3, remainder 1 and fraction 0.5. A remainder of 0 means a full cycle, not
    // the start of one.
    double inCycle = local >= total ? (std::fmod(total, cycle) == 0 ? cycle : std::fmod(total, cycle))
                                    : std::fmod(local, cycle);
    double fraction = inCycle / duration;
    if (autoreverses && fraction > 1) {
        fraction = 2 - fraction;
    }
    return timingFunction.evaluate(std::clamp(fraction, 0.0, 1.0));
}

} // namespace UIKit
