#pragma once

#include "UIKit/UIColor.h"

// The main screen's colours.
namespace VelmoraPro::MainScreenStyle {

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
