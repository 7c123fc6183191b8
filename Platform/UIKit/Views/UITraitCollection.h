#pragma once

#include "UIKit/Views/Geometry.h"

namespace UIKit {

enum class UIUserInterfaceSizeClass { unspecified, compact, regular };
enum class UIUserInterfaceIdiom { unspecified, phone, pad };
enum class UIUserInterfaceStyle { unspecified, light, dark };

struct UITraitCollection {
    UIUserInterfaceSizeClass horizontalSizeClass = UIUserInterfaceSizeClass::unspecified;
    UIUserInterfaceSizeClass verticalSizeClass = UIUserInterfaceSizeClass::unspecified;
    UIUserInterfaceIdiom userInterfaceIdiom = UIUserInterfaceIdiom::unspecified;
    UIUserInterfaceStyle userInterfaceStyle = UIUserInterfaceStyle::light;
    CGFloat displayScale = 1;

    // What a window of `size` points on a display of `scale` reports: a window whose shorter side is
    // at least 600 pt behaves as a tablet; a side of 600 pt or more is regular, anything less compact.
    static UITraitCollection forWindowSize(CGSize size, CGFloat scale);
    bool operator==(const UITraitCollection&) const = default;
};

} // namespace UIKit
