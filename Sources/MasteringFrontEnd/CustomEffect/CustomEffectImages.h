#pragma once

#include "UIKit/Drawing/UIImage.h"

namespace OVBasePackage {

// The editor's pictures from the package: "custom_on" and "custom_off", a band's on/off switch,
// and the artwork behind the editor's title.
UIKit::UIImage customOnImage();
UIKit::UIImage customOffImage();
UIKit::UIImage customEffectHeaderImage();

} // namespace OVBasePackage
