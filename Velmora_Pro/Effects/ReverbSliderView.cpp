#include "Velmora_Pro/Effects/ReverbSliderView.h"

#include "Foundation/Log.h"
#include "MasteringFrontEnd/Sliders/OVVerticalSlider.h"
#include "UIKit/Views/UILabel.h"
#include "Velmora_Pro/Effects/EffectEditorPanel.h"
#include "Velmora_Pro/Effects/ReverbSliderViewNib.h"

#include <cmath>

using namespace UIKit;

namespace VelmoraPro {

ReverbSliderView::ReverbSliderView() {
    registerReverbSliderViewNib();
}

std::string ReverbSliderView::valueText(double value, Unit unit) {
    switch (unit) {
    case Unit::none:
        break;
    case Unit::count:
        return Foundation::stringWithFormat("%.0f", value);
    case Unit::seconds:
        // Decided on the rounded figure, so that 0.9996 s reads "1.0 s", not "1000 ms".
        if (std::round(std::fabs(value) * 1000) < 1000)
            return Foundation::stringWithFormat("%.0f ms", value * 1000);
        return Foundation::stringWithFormat("%.1f s", value);
    case Unit::fraction:
        return EffectEditorPanel::percentText(value);
    case Unit::hertz:
        if (std::round(std::fabs(value)) < 1000)
            return Foundation::stringWithFormat("%.0f Hz", value);
        return Foundation::stringWithFormat("%.1f kHz", value / 1000);
    }
    return Foundation::stringWithFormat("%.1f", value);
}

void ReverbSliderView::configure(const std::string& title, double newValue, double lower, double upper,
                                 double reset, Unit valueUnit) {
    if (sliderLabel)
        sliderLabel->setText(title);
    minValue = lower;
    maxValue = upper;
    defaultValue = reset;
    unit = valueUnit;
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
        valueLabel->setText(valueText(currentValue(), unit));
}

} // namespace VelmoraPro
