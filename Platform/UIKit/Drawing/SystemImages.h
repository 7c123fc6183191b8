#pragma once

#include "UIKit/Drawing/UIImage.h"

#include <string>

namespace UIKit {

// The platform's named symbols that the screens ask for, drawn from our own outlines as template
// images (their pixels' coverage counts; an image view may tint them), 25 points high. Known here:
//
//   "icloud"  a cloud
//
// Any other name gives no image, as the platform does for a symbol it does not have.
UIImage systemImageNamed(const std::string& name);

} // namespace UIKit
