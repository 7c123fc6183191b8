/*
 * Walks a window's views depth first and appends one JSON object per view to a single string. The
 * public function settles the layout, then the recursion carries down the depth and whether an
 * enclosing view was hidden. Each call writes its own line before entering its subviews, so a
 * reader can rebuild the tree from order and depth alone.
 */
#include "UIKit/Views/ViewTreeDump.h"

#include "Foundation/ClassName.h"
#include "Foundation/JSON.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"

#include <cmath>
#include <optional>

namespace UIKit {

namespace {

std::optional<std::string> titleOf(const UIView& view) {
    if (const auto* button = dynamic_cast<const UIButton*>(&view))
        return button->currentTitle();
    if (const auto* label = dynamic_cast<const UILabel*>(&view))
        return label->text();
    if (const auto* field = dynamic_cast<const UITextField*>(&view))
        return field->text();
    return std::nullopt;
}

// Points to a hundredth, so that a list reads the same whatever rounding a transform left.
double rounded(CGFloat value) {
    // 10.126 becomes 1012.6, then 1013, then 10.13.
    return std::round(value * 100) / 100;
}

// A hit inside the view counts, such as a label within a button, and so does a hit on a view
// around it. A hit on an unrelated branch means something else covers the centre.
bool isReachable(UIWindow& window, const UIView& view, const CGRect& frame) {
    const UIView* hit = window.hitTest(frame.center(), nullptr);
    return hit && (hit->isDescendantOf(&view) || view.isDescendantOf(hit));
}

void describe(UIWindow& window, const UIView& view, int depth, bool insideHidden, std::string& lines) {
    const bool hidden = insideHidden || view.isHidden() || view.alpha() < 0.01;
    // A null target converts to window coordinates, the space in which the window's hit test takes
    // its point.
    const CGRect frame = view.convertRectToView(view.bounds(), nullptr);
    Foundation::JSON line = {
        {"depth", depth},
        {"class", Foundation::NSStringFromClass(typeid(view))},
        {"frame",
         {rounded(frame.origin.x), rounded(frame.origin.y), rounded(frame.size.width),
          rounded(frame.size.height)}},
    };
    if (const auto title = titleOf(view))
        line["title"] = *title;
    if (!view.toolTip.empty())
        line["toolTip"] = view.toolTip;
    if (const auto* control = dynamic_cast<const UIControl*>(&view))
        line["enabled"] = control->isEnabled();
    if (const auto* toggle = dynamic_cast<const UISwitch*>(&view))
        line["on"] = toggle->isOn();
    if (view.isFirstResponder())
        line["focused"] = true;
    line["hidden"] = hidden;
    // A hidden view is reported unreachable without running a hit test.
    line["reachable"] = !hidden && isReachable(window, view, frame);
    lines += Foundation::JSONSerialization::string(line) + "\n";
    for (const auto& subview : view.subviews())
        describe(window, *subview, depth + 1, hidden, lines);
}

} // namespace

std::string describeViewTree(UIWindow& window) {
    window.layoutIfNeeded();
    std::string lines;
    describe(window, window, 0, false, lines);
    return lines;
}

} // namespace UIKit
