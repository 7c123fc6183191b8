#pragma once

#include <string>

namespace UIKit::DesktopClipboard {
// The desktop's own clipboard (what other programs paste), as text.
void setText(const std::string& text);
std::string text();
} // namespace UIKit::DesktopClipboard
