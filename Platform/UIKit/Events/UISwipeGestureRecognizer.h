/*
 * Declares a discrete recogniser that remembers where and when a stroke started, and compares
 * later moves with its distance and time limits.
 */
#pragma once

#include "UIKit/Events/UIGestureRecognizer.h"

#include <cstdint>

namespace UIKit {

// Separate bits, so directions combine: right and left together make 3.
enum UISwipeGestureRecognizerDirection : std::uint32_t {
    UISwipeDirectionRight = 1u << 0,
    UISwipeDirectionLeft = 1u << 1,
    UISwipeDirectionUp = 1u << 2,
    UISwipeDirectionDown = 1u << 3,
};

// Recognises a quick, mostly straight stroke in one of the allowed directions.
class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    std::uint32_t direction = UISwipeDirectionRight;
    int numberOfTouchesRequired = 1;
    // Measured along the stroke's main axis, not as diagonal length.
    static constexpr double minimumDistance = 40;
    static constexpr double maximumDuration = 0.5;

    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;

private:
    CGPoint start_;
    double startTime_ = 0;
};

} // namespace UIKit
