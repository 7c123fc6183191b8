#pragma once

#include "UIKit/Drawing/UIImage.h"
#include "UIKit/Text/UIFont.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

enum class UIBarButtonItemStyle { plain, done };

// A button of a navigation bar: a title or an image, and what a tap does.
struct UIBarButtonItem {
    std::string title;
    UIImage image;
    UIBarButtonItemStyle style = UIBarButtonItemStyle::plain;
    bool isEnabled = true;
    std::function<void()> action;

    // What every bar button item shows unless it says otherwise: the title font of the normal
    // state, when one is set (else the bar's own).
    struct Appearance {
        std::optional<UIFont> normalTitleFont;
    };
    static Appearance& appearance();
};

// What a controller shows in the navigation bar while it is on top.
class UINavigationItem {
public:
    std::string title;
    std::vector<std::shared_ptr<UIBarButtonItem>> leftBarButtonItems;
    std::vector<std::shared_ptr<UIBarButtonItem>> rightBarButtonItems;
    bool hidesBackButton = false;
};

} // namespace UIKit
