#pragma once

#include "OVBasePackage/UI/BlinkingControl.h"

#include "UIKit/Controls/UIButton.h"

namespace OVBasePackage {

// A round button (corner radius half its width) that can blink another picture over its normal-state
// image (see BlinkingControl).
class CircleButton : public UIKit::UIButton, public BlinkingControl {
public:
    CircleButton() = default;
    explicit CircleButton(const UIKit::CGRect& frame);

    void layoutSubviews() override;

protected:
    UIKit::UIImage shownPicture() const override { return imageForState(UIKit::UIControlStateNormal); }
    void showPicture(const UIKit::UIImage& picture) override {
        setImage(picture, UIKit::UIControlStateNormal);
    }
    std::shared_ptr<BlinkingControl> blinkingOwner() override;
};

} // namespace OVBasePackage
