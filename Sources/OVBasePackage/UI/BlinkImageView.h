#pragma once

#include "OVBasePackage/UI/BlinkingControl.h"

#include "UIKit/Views/UIImageView.h"

namespace OVBasePackage {

// An image view that can blink another picture over its own (see BlinkingControl).
class BlinkImageView : public UIKit::UIImageView, public BlinkingControl {
public:
    BlinkImageView() = default;
    explicit BlinkImageView(const UIKit::CGRect& frame) : UIImageView(frame) {}
    explicit BlinkImageView(const UIKit::UIImage& image) : UIImageView(image) {}
    BlinkImageView(const UIKit::UIImage& image, const UIKit::UIImage& highlightedImage);

protected:
    UIKit::UIImage shownPicture() const override { return image(); }
    void showPicture(const UIKit::UIImage& picture) override { setImage(picture); }
    std::shared_ptr<BlinkingControl> blinkingOwner() override;
};

} // namespace OVBasePackage
