#pragma once

#include "UIKit/Drawing/UIColor.h"

#include <memory>

namespace UIKit {
class UILabel;
}

// The colours and text labels of the package's dark full-window screens (transcription,
// after-export).
namespace OVBasePackage::OVScreenPalette {

inline const UIKit::UIColor background = UIKit::UIColor::hex(0x16181d);
inline const UIKit::UIColor panel = UIKit::UIColor::hex(0x22252c);
inline const UIKit::UIColor primaryText = UIKit::UIColor::hex(0xeceef2);
inline const UIKit::UIColor secondaryText = UIKit::UIColor::hex(0x9aa0ab);
inline const UIKit::UIColor accent{50 / 255.0, 123 / 255.0, 246 / 255.0};

// A label in the system font of `size` and `weight`, in `color`.
std::shared_ptr<UIKit::UILabel> makeLabel(double size, double weight, const UIKit::UIColor& color);

} // namespace OVBasePackage::OVScreenPalette
