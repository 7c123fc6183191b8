#pragma once

#include "UIKit/Events/UIGestureRecognizer.h"

namespace UIKit {

// Recognises a number of taps in quick succession, each lifting where it went down.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    // Longest pause between taps, and how far a finger may wander during one.
    static constexpr double maximumTapInterval = 0.35;
    static constexpr double allowableMovement = 10;
    // How far from the first tap the following ones may land.
    static constexpr double allowableTapDistance = 45;

    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    bool hasProgress() const override { return taps_ > 0; }
    void touchWillBegin(CGPoint windowPoint) override;

    // Whether a single click on the view is this gesture, so that the view acts as a button.
    bool actsAsButton() const {
        return isEnabled() && numberOfTapsRequired == 1 && numberOfTouchesRequired == 1;
    }
    // The keyboard's press of a view that acts as a button: the gesture is recognised as a click on
    // the view's middle would be, unless a gesture is under way or the delegate or view refuse it.
    // Returns whether it was.
    bool recognizeWithKey();

protected:
    void reset() override { taps_ = 0; }

private:
    int taps_ = 0;
    CGPoint start_;
    CGPoint firstTap_;
};

} // namespace UIKit
