#pragma once

#include "UIKit/Controls/UIControl.h"

namespace UIKit {

// An on/off switch; a tap flips it and sends value-changed. Setting it from code sends nothing.
class UISwitch : public UIControl {
public:
    UISwitch();
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    std::optional<UIColor> onTintColor;
    std::optional<UIColor> thumbTintColor;

    CGSize intrinsicContentSize() const override { return {51, 31}; }
    void endTracking(const UITouch* touch, const UIEvent* event) override;
    void draw(const CGRect& rect) override;

protected:
    void pressedWithKey() override { flip(); }

private:
    void flip();
    bool on_ = false;
};

} // namespace UIKit
