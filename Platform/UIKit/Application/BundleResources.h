#pragma once

#include "Foundation/Bundle.h"
#include "UIKit/Drawing/UIImage.h"

#include <string>

namespace UIKit {

// The shared package's bundle, beside the application's main bundle (Foundation::Bundle::main()).
Foundation::Bundle& sharedPackageBundle();

// The picture `name` of `bundle`: "<name>@2x.png", "<name>.png" or "<name>.jpg" among its resources
// (2x preferred); else an image of that name registered in code or found in the resource folders.
UIImage imageNamed(const std::string& name, const Foundation::Bundle& bundle);

} // namespace UIKit
