#pragma once

#include "UIKit/UIColor.h"

// The main screen's colours.
namespace MainScreenStyle {

inline UIKit::UIColor backgroundColor() { return UIKit::UIColor::hex(0x0D111C); }
inline UIKit::UIColor surfaceColor() { return UIKit::UIColor::hex(0x171D2B); }
inline UIKit::UIColor toolbarColor() { return UIKit::UIColor::hex(0x121826); }
inline UIKit::UIColor secondaryTextColor() { return UIKit::UIColor::hex(0x8A93A8); }
// The application's button and border colour.
inline UIKit::UIColor buttonColor() { return UIKit::UIColor(50 / 255.0, 123 / 255.0, 246 / 255.0); }
// The bypass button while it is held.
inline UIKit::UIColor bypassActiveColor() { return UIKit::UIColor(1, 0, 104 / 255.0); }

} // namespace MainScreenStyle
