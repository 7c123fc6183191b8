#pragma once

#include "UIKit/Controls/UISlider.h"
#include "UIKit/Views/UILabel.h"

#include <memory>

namespace VelmoraExtension {

// The plug-in's gain slider: its value written in a label riding 25 points above the thumb, as
// wide as the thumb. The label exists from construction and shows once the interface that builds
// the slider has called awakeFromNib(); the owner writes its text.
class ThumbTextSlider : public UIKit::UISlider {
public:
    ThumbTextSlider();
    explicit ThumbTextSlider(const UIKit::CGRect& frame);

    const std::shared_ptr<UIKit::UILabel> thumbTextLabel;

    // Called by the interface that built the slider, once it is set up.
    void awakeFromNib();
    void layoutSubviews() override;
};

} // namespace VelmoraExtension
