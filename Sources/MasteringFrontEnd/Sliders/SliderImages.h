#pragma once

#include "UIKit/Drawing/UIImage.h"

namespace OVBasePackage {

// The package's slider thumb picture, "sliderButton_horizontal": a fader cap lying across the track of an
// upright slider.
UIKit::UIImage sliderButtonHorizontalImage();

} // namespace OVBasePackage
