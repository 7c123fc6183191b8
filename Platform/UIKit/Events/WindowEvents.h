#pragma once

#include "UIKit/Views/Geometry.h"

#include <string>
#include <vector>

namespace UIKit {

class UIWindow;

// What the window system reports about a shown window, passed on by the window's host.
namespace WindowEvents {
void didMinimize(UIWindow& window);
void didRestore(UIWindow& window);
void didActivate(UIWindow& window);
void didDeactivate(UIWindow& window);
// The user asks to close the window; answers whether it may close.
bool shouldClose(UIWindow& window);
// Files dragged over or dropped at `point` (window points), as URL texts.
bool canAcceptDrop(UIWindow& window, CGPoint point, const std::vector<std::string>& urls);
bool performDrop(UIWindow& window, CGPoint point, const std::vector<std::string>& urls);
} // namespace WindowEvents

} // namespace UIKit
