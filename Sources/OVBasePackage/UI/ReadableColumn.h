#pragma once

#include "UIKit/Views/Geometry.h"

namespace OVBasePackage {

// The widest a screen's column of text and buttons grows on a wide window, in points.
inline constexpr UIKit::CGFloat readableColumnWidth = 640;

// Where a screen of `bounds` puts a column of content `contentHeight` tall: the width less
// `margin` on each side, no wider than `maxWidth`, centred; its top `margin` below the top of
// `bounds`, or lower, so a short column stands in the middle of a tall window.
UIKit::CGRect readableColumn(const UIKit::CGRect& bounds, UIKit::CGFloat contentHeight,
                             UIKit::CGFloat maxWidth = readableColumnWidth, UIKit::CGFloat margin = 20);

} // namespace OVBasePackage
