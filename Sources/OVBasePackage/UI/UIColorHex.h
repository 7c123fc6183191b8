#pragma once

#include "UIKit/Drawing/UIColor.h"

#include <optional>
#include <string>
#include <string_view>

namespace OVBasePackage {

// A colour from "RRGGBB" or "RRGGBBAA" hexadecimal text. Blanks at the ends and every "#" are
// ignored; the digits are read from the start up to the first non-digit, while the length of the
// cleaned text decides the layout. Nothing when no digit can be read or the length is neither.
std::optional<UIKit::UIColor> colorFromHex(std::string_view text);

// "RRGGBB", or "RRGGBBAA" with `alpha`, in upper-case digits without "#".
std::string hexFromColor(const UIKit::UIColor& color, bool alpha = false);

} // namespace OVBasePackage
