/*
 * Gives a touch's current and previous window points in a view's coordinates, or unconverted when
 * the view is null.
 */
#include "UIKit/Events/UITouch.h"

#include "UIKit/Views/UIView.h"

namespace UIKit {

CGPoint UITouch::locationInView(const UIView* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

CGPoint UITouch::previousLocationInView(const UIView* view) const {
    return view ? view->convertPointFromView(previous_, nullptr) : previous_;
}

} // namespace UIKit
