#pragma once

#include "UIKit/Drawing/UIColor.h"

// The side menu's colours and measures.
namespace OVBasePackage::OVMenuStyle {

inline const UIKit::UIColor panel = UIKit::UIColor::hex(0x1b1e24);
inline const UIKit::UIColor text = UIKit::UIColor::hex(0xeceef2);
inline const UIKit::UIColor secondaryText = UIKit::UIColor::hex(0x9aa0ab);
inline const UIKit::UIColor heading = UIKit::UIColor::hex(0x5b9bff);
inline const UIKit::UIColor line = UIKit::UIColor::hex(0x2e323b);

// The panel's width, and so how far left it waits off screen.
inline constexpr double panelWidth = 330;

} // namespace OVBasePackage::OVMenuStyle
