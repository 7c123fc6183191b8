/*
 * Derives size classes and device kind from a window's size, each side judged separately.
 */
#include "UIKit/Views/UITraitCollection.h"

#include <algorithm>

namespace UIKit {

UITraitCollection UITraitCollection::forWindowSize(CGSize size, CGFloat scale) {
    constexpr CGFloat regularSide = 600;
    UITraitCollection traits;
    traits.horizontalSizeClass =
        size.width >= regularSide ? UIUserInterfaceSizeClass::regular : UIUserInterfaceSizeClass::compact;
    traits.verticalSizeClass =
        size.height >= regularSide ? UIUserInterfaceSizeClass::regular : UIUserInterfaceSizeClass::compact;
    // The shorter side decides: 1024 by 500 is regular in width and compact in height, yet counts
    // as a phone because 500 is below 600.
    traits.userInterfaceIdiom = std::min(size.width, size.height) >= regularSide
                                    ? UIUserInterfaceIdiom::pad
                                    : UIUserInterfaceIdiom::phone;
    traits.displayScale = scale;
    return traits;
}

} // namespace UIKit
