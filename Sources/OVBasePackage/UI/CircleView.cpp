/*
 * Sets radius and border again on each layout, so the view stays round when its width changes.
 */
#include "OVBasePackage/UI/CircleView.h"

using namespace UIKit;

namespace OVBasePackage {

void CircleView::layoutSubviews() {
    UIView::layoutSubviews();
    layer().setCornerRadius(bounds().size.width / 2);
    layer().setBorderColor(UIColor::blackColor());
    layer().setBorderWidth(1);
}

} // namespace OVBasePackage
