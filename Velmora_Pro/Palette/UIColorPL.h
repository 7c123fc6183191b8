#pragma once

#include "UIKit/Drawing/UIColor.h"

namespace VelmoraPro {

// The application's named colours, all opaque.
struct UIColorPL {
    UIColorPL() = delete;

    // 54, 149, 255
    static UIKit::UIColor filterButtonColor();
    // 255, 0, 104: the bypass button.
    static UIKit::UIColor accentColor();
    // 0, 148, 184: the application's dark text colour; the launch makes it UIColor's, so it is used
    // wherever a screen asks for dark text.
    static UIKit::UIColor darkTextColor();
    // 50, 123, 246: the application's button and border colour.
    static UIKit::UIColor navigationBackgroundColor();
    // 50, 123, 246
    static UIKit::UIColor congratsColor();
};

} // namespace VelmoraPro
