/*
 * Insets a text field's three content rectangles by one shared padding, so that typed text,
 * placeholder and edited text line up.
 */
#include "OVBasePackage/UI/UIPaddedTextField.h"

using namespace UIKit;

namespace OVBasePackage {

namespace {

CGRect inset(const CGRect& b, const UIEdgeInsets& p) {
    // Bounds 200 wide at x 0 give x 10 and width 180.
    return {b.origin.x + p.left, b.origin.y + p.top, b.size.width - (p.left + p.right),
            b.size.height - (p.top + p.bottom)};
}

} // namespace

CGRect UIPaddedTextField::textRectForBounds(const CGRect& bounds) const {
    return inset(bounds, padding);
}
CGRect UIPaddedTextField::placeholderRectForBounds(const CGRect& bounds) const {
    return inset(bounds, padding);
}
CGRect UIPaddedTextField::editingRectForBounds(const CGRect& bounds) const {
    return inset(bounds, padding);
}

} // namespace OVBasePackage
