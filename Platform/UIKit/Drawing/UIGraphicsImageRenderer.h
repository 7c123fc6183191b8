#pragma once

#include "UIKit/Drawing/CGContext.h"

#include <functional>

namespace UIKit {

// Draws into an offscreen bitmap of `size` points at `scale` pixels per point and hands back the image.
class UIGraphicsImageRenderer {
public:
    explicit UIGraphicsImageRenderer(CGSize size, CGFloat scale = 0, bool opaque = false);
    UIImage image(const std::function<void(CGContext&)>& actions) const;
    CGSize size() const { return size_; }
    CGFloat scale() const { return scale_; }

private:
    CGSize size_;
    CGFloat scale_;
    bool opaque_;
};

} // namespace UIKit
