#pragma once

#include "UIKit/Drawing/CGContext.h"

#include <functional>
#include <string>

namespace Artwork {

// One picture of the artwork: drawn in points into a canvas of `size`, written as "<name>.png" at
// 1x and "<name>@2x.png" at 2x.
struct Picture {
    std::string name;
    UIKit::CGSize size;
    std::function<void(UIKit::CGContext&)> draw;
};

} // namespace Artwork
