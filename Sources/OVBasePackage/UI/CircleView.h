#pragma once

#include "UIKit/Views/UIView.h"

namespace OVBasePackage {

// A round view with a thin black border: its corner radius follows half its width.
class CircleView : public UIKit::UIView {
public:
    using UIView::UIView;

    void layoutSubviews() override;
};

} // namespace OVBasePackage
