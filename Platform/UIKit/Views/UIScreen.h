#pragma once

#include "UIKit/Views/Geometry.h"

namespace UIKit {

// The display the application draws on. Its scale is the display's pixels per point (1 or 2),
// read from the primary screen once the window system is up; tests set it.
class UIScreen {
public:
    static UIScreen& main();
    CGFloat scale() const;
    void setScale(CGFloat scale) { scale_ = scale; }
    CGRect bounds() const;
    void setBounds(const CGRect& bounds) { bounds_ = bounds; }
    // The display's size in pixels, upright: the shorter side is the width, the longer the height.
    CGRect nativeBounds() const;

private:
    UIScreen() = default;
    CGFloat scale_ = 0; // 0: ask the window system
    CGRect bounds_;
};

} // namespace UIKit
