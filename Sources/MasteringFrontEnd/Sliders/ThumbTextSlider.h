#pragma once

#include "UIKit/Controls/UISlider.h"
#include "UIKit/Views/UILabel.h"

#include <memory>

namespace OVBasePackage {

// A slider with a small label riding above its thumb. The owner writes the label's text.
class ThumbTextSlider : public UIKit::UISlider {
public:
    ThumbTextSlider();
    explicit ThumbTextSlider(const UIKit::CGRect& frame);

    UIKit::UILabel& thumbTextLabel() const { return *thumbTextLabel_; }

    void layoutSubviews() override;

    // The label's frame for a thumb rectangle: 20 pt wider on each side and 25 pt higher.
    static UIKit::CGRect labelFrame(const UIKit::CGRect& thumbRect);

private:
    std::shared_ptr<UIKit::UILabel> thumbTextLabel_;
};

} // namespace OVBasePackage
