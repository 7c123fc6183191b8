/*
 * Finds the tool tip under a point by climbing from the hit view through its superviews.
 */
#include "UIKit/Views/ToolTip.h"

#include "UIKit/Views/UIWindow.h"

namespace UIKit {

std::optional<ToolTip> toolTipAt(UIWindow& window, CGPoint location) {
    // Pending layout has to run first, or hitTest would search outdated frames.
    window.layoutIfNeeded();
    for (UIView* view = window.hitTest(location, nullptr); view; view = view->superview())
        if (!view->toolTip.empty())
            return ToolTip{view->toolTip, view->convertRectToView(view->bounds(), nullptr)};
    return std::nullopt;
}

} // namespace UIKit
