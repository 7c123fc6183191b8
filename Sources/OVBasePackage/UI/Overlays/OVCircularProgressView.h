#pragma once

#include "UIKit/Views/CAShapeLayer.h"
#include "UIKit/Views/UIView.h"

#include <memory>

namespace OVBasePackage {

// A ring that fills clockwise from the top: a faint full track under a progress arc. The ring is
// laid out for the frame the view is created with; give it its final size from the start.
class OVCircularProgressView : public UIKit::UIView {
public:
    static constexpr UIKit::CGFloat lineWidth = 10;

    OVCircularProgressView() : OVCircularProgressView(UIKit::CGRect{}) {}
    explicit OVCircularProgressView(const UIKit::CGRect& frame);

    // The colour of the progress arc.
    const UIKit::UIColor& setProgressColor() const { return progressColor_; }
    void setProgressColor(const UIKit::UIColor& color);
    // The colour of the track under it.
    const UIKit::UIColor& setTrackColor() const { return trackColor_; }
    void setTrackColor(const UIKit::UIColor& color);

    // Shows `value` (0 … 1) of the ring at once; `duration` is not used.
    void setProgress(double duration, double value);
    // Draws the arc from empty to `value` over `duration` seconds, linearly, and leaves it there.
    void setProgressWithAnimation(double duration, double value);

private:
    void setUpRing(const std::shared_ptr<UIKit::CAShapeLayer>& ring, double strokeEnd,
                   const UIKit::UIColor& color);

    std::shared_ptr<UIKit::CAShapeLayer> progressLayer_ = std::make_shared<UIKit::CAShapeLayer>();
    std::shared_ptr<UIKit::CAShapeLayer> tracklayer_ = std::make_shared<UIKit::CAShapeLayer>();
    UIKit::UIColor progressColor_ = UIKit::UIColor::redColor();
    UIKit::UIColor trackColor_ = UIKit::UIColor::whiteColor();
};

} // namespace OVBasePackage
