#pragma once

#include "UIKit/Events/UIGestureRecognizer.h"

namespace UIKit {

// Begins once a finger has stayed down (within `allowableMovement`) for `minimumPressDuration`;
// then reports moves as changes and lift-off as the end.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;

    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    bool isDiscrete() const override { return false; }

private:
    CGPoint start_;
};

} // namespace UIKit
