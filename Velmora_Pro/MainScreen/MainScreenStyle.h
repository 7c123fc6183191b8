#pragma once

#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Views/Geometry.h"

// The main screen's colours, and the smallest window it stays usable in.
namespace VelmoraPro::MainScreenStyle {

// Every screen keeps its controls whole and apart down to this size; the window goes no smaller.
inline constexpr UIKit::CGSize minimumWindowSize{800, 600};

inline UIKit::UIColor backgroundColor() {
    return UIKit::UIColor::hex(0x0D111C);
}
inline UIKit::UIColor surfaceColor() {
    return UIKit::UIColor::hex(0x171D2B);
}
inline UIKit::UIColor toolbarColor() {
    return UIKit::UIColor::hex(0x121826);
}
inline UIKit::UIColor secondaryTextColor() {
    return UIKit::UIColor::hex(0x8A93A8);
}

} // namespace VelmoraPro::MainScreenStyle
