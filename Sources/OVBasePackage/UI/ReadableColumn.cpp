/*
 * Places a column of content within a screen's bounds.
 */
#include "OVBasePackage/UI/ReadableColumn.h"

#include <algorithm>

namespace OVBasePackage {

using UIKit::CGFloat;

UIKit::CGRect readableColumn(const UIKit::CGRect& bounds, CGFloat contentHeight, CGFloat maxWidth,
                             CGFloat margin) {
    const CGFloat width = std::max<CGFloat>(0, std::min(bounds.width() - 2 * margin, maxWidth));
    const CGFloat height = std::max<CGFloat>(0, contentHeight);
    // Bounds of 1000 by 800 with content 300 tall give width 640, left 180 and top 250; taller
    // content stops at the margin.
    const CGFloat top = std::max(margin, (bounds.height() - height) / 2);
    return {bounds.minX() + (bounds.width() - width) / 2, bounds.minY() + top, width, height};
}

} // namespace OVBasePackage
