#pragma once

#include <optional>
#include <string>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

// Presents from `controller`, animated, an alert with `title`, `message` and one "Close" button that
// only dismisses it.
void ov_createAlertView(UIKit::UIViewController& controller, const std::string& title,
                        const std::optional<std::string>& message);
// The same alert titled "Failure".
void ov_createAlertView(UIKit::UIViewController& controller, const std::optional<std::string>& message);

} // namespace OVBasePackage
