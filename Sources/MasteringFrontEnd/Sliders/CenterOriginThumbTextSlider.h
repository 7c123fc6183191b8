#pragma once

#include "MasteringFrontEnd/Sliders/CenterOriginTrack.h"

#include "UIKit/Controls/UISlider.h"
#include "UIKit/Views/UILabel.h"

#include <memory>

namespace OVBasePackage {

// A centre-origin slider with a label riding above its thumb. The label is white, in the system
// font of size 10, on every layout pass.
class CenterOriginThumbTextSlider : public UIKit::UISlider {
public:
    CenterOriginThumbTextSlider();
    explicit CenterOriginThumbTextSlider(const UIKit::CGRect& frame);

    UIKit::UILabel& thumbTextLabel() const { return *thumbTextLabel_; }
    CenterOriginTrack& track() { return track_; }

    void setFrame(const UIKit::CGRect& frame) override;
    void setBounds(const UIKit::CGRect& bounds) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<UIKit::UILabel> thumbTextLabel_;
    CenterOriginTrack track_;
};

} // namespace OVBasePackage
