#pragma once

#include "UIKit/Views/CAShapeLayer.h"
#include "UIKit/Views/UIView.h"

#include <memory>

namespace VelmoraPro {

// A view whose bottom edge is a white band curving upwards at both sides: 40 points high at the
// edges, 20 in the middle. The band is redrawn for the view's size on every layout pass. Meant for
// storyboards and nibs.
class CurveView : public UIKit::UIView {
public:
    using UIView::UIView;

    bool once = true;
    // The layer drawing the band now, the lowest sublayer of the view's layer.
    std::shared_ptr<UIKit::CAShapeLayer> shapeLayer;

    void layoutSubviews() override;
};

} // namespace VelmoraPro
