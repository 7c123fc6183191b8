#pragma once

#include "UIKit/Drawing/UIImage.h"

namespace VelmoraPro {

// The picture redrawn so that its pixels stand as it is displayed (orientation up): turned and
// mirrored as its orientation says, at its point size. An upright picture comes back as it is, and
// so does one that cannot be redrawn.
UIKit::UIImage uprightImage(const UIKit::UIImage& image);

} // namespace VelmoraPro
