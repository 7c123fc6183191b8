#pragma once

#include "UIKit/Views/Geometry.h"

#include <optional>
#include <string>

namespace UIKit {

class UIWindow;

// The tool tip a resting pointer shows: its text and the area of the window (in window points)
// within which the pointer may move on without the tip changing.
struct ToolTip {
    std::string text;
    CGRect area;
};

// The tip at `location` of the window: that of the view a touch there would reach, or of the
// nearest view above it that has one; none where no such view has a tip.
std::optional<ToolTip> toolTipAt(UIWindow& window, CGPoint location);

} // namespace UIKit
