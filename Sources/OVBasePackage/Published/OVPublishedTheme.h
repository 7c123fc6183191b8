#pragma once

#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Views/Geometry.h"

#include <optional>

namespace UIKit {
class UIView;
}

// The look of the restyled after-export screens: three colours and the horizontal gradients
// made of them.
namespace OVBasePackage::OVPublishedTheme {

// "a40ada", "7b1ff0" and "1bc7ed", made once on first use.
const UIKit::UIColor& purple();
const UIKit::UIColor& violet();
const UIKit::UIColor& cyan();

// A colour painting a gradient from `from` at the left edge of `bounds` to `to` at its right edge
// (a pattern of an image of the bounds' size); nothing for an empty size.
std::optional<UIKit::UIColor> horizontalGradient(const UIKit::CGRect& bounds, const UIKit::UIColor& from,
                                                 const UIKit::UIColor& to);

// An action button's restyled look: a border of the purple-to-cyan gradient over its bounds (width
// 1, corners 5), white title, clear background. A button without a size keeps its border colour.
void styleGradientButton(UIKit::UIView& button);

} // namespace OVBasePackage::OVPublishedTheme
