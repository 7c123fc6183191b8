#pragma once

#include "UIKit/Animation/CAMediaTimingFunction.h"
#include "UIKit/Animation/CAValue.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {

enum class CAFillMode { removed, forwards, backwards, both };

// An animation of one layer property between two values, on the runtime clock. Adding it to a layer
// copies it; the layer's model value does not change, only what is drawn (the presentation).
class CABasicAnimation {
public:
    static constexpr float infinity = std::numeric_limits<float>::infinity();

    explicit CABasicAnimation(std::string keyPath = {}) : keyPath(std::move(keyPath)) {}

    std::string keyPath;
    std::optional<CAValue> fromValue; // absent: the value shown when the animation is added
    std::optional<CAValue> toValue;   // absent: the layer's model value
    double duration = 0.25;
    double beginTime = 0;  // absolute clock time; 0: when added
    float repeatCount = 0; // infinity, or the largest finite float, repeats for ever
    bool autoreverses = false;
    CAMediaTimingFunction timingFunction = CAMediaTimingFunction::linear();
    bool isRemovedOnCompletion = true;
    CAFillMode fillMode = CAFillMode::removed;
    // Called on the main queue when the animation ends (finished) or is removed early (not finished).
    std::function<void(bool finished)> onStop;

    // Seconds from beginTime until the animation has run all its repeats (infinite when repeating forever).
    double activeDuration() const;
    // Fraction 0 … 1 of the way from `fromValue` to `toValue` at `time`; none when nothing is shown.
    std::optional<double> progressAt(double time) const;
};

} // namespace UIKit
