#pragma once

#include "UIKit/Views/Geometry.h"

namespace UIKit {

// A turn of the mouse wheel, or a touchpad's two-finger scroll, over a window.
struct UIScrollWheelEvent {
    CGPoint location; // window points
    CGPoint delta;    // points the content should move by: positive towards its end (down, right)
};

// How far one notch of a mouse wheel scrolls; paged content and pickers step once per notch.
inline constexpr CGFloat UIScrollWheelNotch = 40;

} // namespace UIKit
