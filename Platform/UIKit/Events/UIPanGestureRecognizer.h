#pragma once

#include "UIKit/Events/UIGestureRecognizer.h"

#include <deque>

namespace UIKit {

// Begins once a finger has moved `hysteresis` points; reports the translation from where the finger
// went down and the velocity of the last moves.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    static constexpr double hysteresis = 10;
    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 1000;

    CGPoint translationInView(const UIView* view) const;
    void setTranslation(CGPoint translation, const UIView* view);
    // Points per second, in `view`'s coordinates.
    CGPoint velocityInView(const UIView* view) const;

    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    bool isDiscrete() const override { return false; }

protected:
    void reset() override { samples_.clear(); }

private:
    struct Sample {
        double time;
        CGPoint point; // window coordinates
    };
    CGPoint origin_; // window point where translation is zero
    std::deque<Sample> samples_;
};

} // namespace UIKit
