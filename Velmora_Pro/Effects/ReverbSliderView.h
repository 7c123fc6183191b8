#pragma once

#include "MasteringFrontEnd/PinnedBaseView.h"

#include <functional>
#include <memory>
#include <string>

namespace OVBasePackage {
class OVVerticalSlider;
} // namespace OVBasePackage
namespace UIKit {
class UILabel;
class UIControl;
} // namespace UIKit

namespace VelmoraPro {

// The labelled upright slider of the custom reverb and delay editors: a title, the slider and its
// value in its unit. Every change and a double tap (which restores the default) are reported
// through `sliderChanged`.
//
// Make one with PinnedBaseView::create<ReverbSliderView>(); its content comes from the nib
// "ReverbSliderView" of the main bundle.
class ReverbSliderView : public OVBasePackage::PinnedBaseView {
public:
    // What the value measures, which decides how it reads.
    enum class Unit {
        none,     // a plain number, one decimal: "0.5"
        count,    // a whole number: "500"
        seconds,  // below a second in milliseconds, "250 ms", else "2.5 s"
        fraction, // 0 to 1 as a percentage: "20%"
        hertz,    // "800 Hz", from a thousand on "15.0 kHz"
    };
    static std::string valueText(double value, Unit unit);

    ReverbSliderView();

    std::function<void(double)> sliderChanged = [](double) {};
    double value = 0;
    std::string label;
    double minValue = 0;
    double maxValue = 0;
    double defaultValue = 0;
    Unit unit = Unit::none;

    // Outlets.
    std::shared_ptr<OVBasePackage::OVVerticalSlider> slider;
    std::shared_ptr<UIKit::UILabel> sliderLabel;
    std::shared_ptr<UIKit::UILabel> valueLabel;

    // Sets the title, the bounds, the default, the unit and the value (kept within the bounds, and
    // shown as the slider holds it). Calls no callback.
    void configure(const std::string& label, double value, double minValue, double maxValue,
                   double defaultValue, Unit unit = Unit::none);
    // The slider's value as it is now, widened.
    double currentValue() const;

    // Actions: the slider's value changed; a double tap on the view.
    void sliderChangedAction(UIKit::UIControl& sender);
    void sliderDoubleTapped();
    void resetToDefault();

private:
    void showValue();
};

} // namespace VelmoraPro
