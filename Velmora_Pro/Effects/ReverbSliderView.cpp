#include "Velmora_Pro/Effects/ReverbSliderView.h"

#include "Foundation/Log.h"
#include "OVBasePackage/UI/OVVerticalSlider.h"
#include "UIKit/UILabel.h"
#include "Velmora_Pro/Effects/ReverbSliderViewNib.h"

using namespace UIKit;

namespace VelmoraPro {

ReverbSliderView::ReverbSliderView() {
    registerReverbSliderViewNib();
}

void ReverbSliderView::configure(const std::string& title, double newValue, double lower, double upper,
                                 double reset) {
    if (sliderLabel)
        sliderLabel->setText(title);
    minValue = lower;
    maxValue = upper;
    defaultValue = reset;
    if (!slider)
        return;
    slider->setMinimumValue(float(lower));
    slider->setMaximumValue(float(upper));
    // Shown where it is at once, not moved there.
    slider->slider().setValue(float(newValue), false);
    // What the slider holds, which a value beyond the bounds is not.
    showValue();
}

double ReverbSliderView::currentValue() const {
    return slider ? double(slider->value()) : defaultValue;
}

void ReverbSliderView::sliderChangedAction(UIControl&) {
    showValue();
    sliderChanged(currentValue());
}

void ReverbSliderView::sliderDoubleTapped() {
    resetToDefault();
}

void ReverbSliderView::resetToDefault() {
    if (slider)
        slider->setValue(float(defaultValue));
    showValue();
    sliderChanged(currentValue());
}

void ReverbSliderView::showValue() {
    if (valueLabel)
        valueLabel->setText(Foundation::stringWithFormat("%.1f", currentValue()));
}

} // namespace VelmoraPro
