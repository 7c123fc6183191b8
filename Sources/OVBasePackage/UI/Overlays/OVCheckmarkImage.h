#pragma once

#include "UIKit/Drawing/UIImage.h"

namespace OVBasePackage {

// The package's "OVCheckmarkWhite": a white tick in a white ring, 50 × 50 pt. The package bundle's
// picture of that name when it has one, else drawn here.
UIKit::UIImage ovCheckmarkWhiteImage();

} // namespace OVBasePackage
