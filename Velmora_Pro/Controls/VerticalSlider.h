#pragma once

#include "MasteringFrontEnd/Sliders/OVVerticalSlider.h"

namespace VelmoraPro {

// The package's upright slider with the application's own thumb picture,
// "sliderButton_horizontal" of the main bundle. Meant for storyboards and nibs.
class VerticalSlider : public OVBasePackage::OVVerticalSlider {
public:
    VerticalSlider();
    explicit VerticalSlider(const UIKit::CGRect& frame);
};

} // namespace VelmoraPro
