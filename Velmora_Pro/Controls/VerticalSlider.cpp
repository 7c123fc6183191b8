#include "Velmora_Pro/Controls/VerticalSlider.h"

#include "UIKit/Application/BundleResources.h"

namespace VelmoraPro {

VerticalSlider::VerticalSlider()
    : OVVerticalSlider(UIKit::imageNamed("sliderButton_horizontal", Foundation::Bundle::main())) {}

VerticalSlider::VerticalSlider(const UIKit::CGRect& frame) : VerticalSlider() {
    setFrame(frame);
}

} // namespace VelmoraPro
