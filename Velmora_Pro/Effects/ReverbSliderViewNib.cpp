/*
 * Builds the content of a reverb slider view in code and hands it over under a nib name, so that
 * loading the nib runs two functions. The first makes a fresh column of title, slider and value;
 * the second finds the owner and the column by their types, fills the owner's outlets and sends
 * slider moves and double taps to it. The column places its parts anew at each layout pass.
 */
#include "Velmora_Pro/Effects/ReverbSliderViewNib.h"

#include "Velmora_Pro/Effects/ReverbSliderView.h"

#include "Foundation/Bundle.h"
#include "MasteringFrontEnd/Sliders/OVVerticalSlider.h"
#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "UIKit/Controllers/UINib.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>

using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {

// Room for a two-line title, and for the value below the slider.
constexpr CGFloat titleHeight = 36;
constexpr CGFloat valueHeight = 22;
constexpr CGFloat gap = 6;
constexpr CGFloat sliderWidth = 44;

// The nib's content: its three parts stacked top to bottom, the slider taking what is left.
class SliderColumn : public UIView {
public:
    SliderColumn()
        : title(std::make_shared<UILabel>()), slider(std::make_shared<OVVerticalSlider>()),
          value(std::make_shared<UILabel>()) {
        title->setTextColor(OVPresetSceneStyle::textColor());
        title->setTextAlignment(NSTextAlignment::center);
        title->setNumberOfLines(2);
        value->setFont(UIFont::monospacedDigitSystemFont(14, UIFont::Weight::medium));
        value->setTextColor(OVPresetSceneStyle::secondaryTextColor());
        value->setTextAlignment(NSTextAlignment::center);
        slider->setMinimumTrackTintColor(OVPresetSceneStyle::accentColor());
        slider->setMaximumTrackTintColor(OVPresetSceneStyle::rowColor());
        // The three parts have different types, so the list is spelled out as UIView pointers.
        for (const auto& part : std::vector<std::shared_ptr<UIView>>{title, slider, value})
            addSubview(part);
    }

    void layoutSubviews() override {
        UIView::layoutSubviews();
        const CGSize size = bounds().size;
        // Narrow columns (five on a phone) take a smaller title, so that no word breaks.
        title->setFont(UIFont::systemFont(size.width >= 84 ? 13 : 11, UIFont::Weight::semibold));
        title->setFrame({0, 0, size.width, titleHeight});
        const CGFloat sliderTop = titleHeight + gap;
        // The fixed parts take 36 + 6 + 6 + 22 = 70 points. At a height of 200 the slider runs
        // from 42 to 172 and the value starts at 178; below 70 the slider's height stays at 0
        // instead of going negative.
        const CGFloat sliderHeight = std::max<CGFloat>(0, size.height - sliderTop - gap - valueHeight);
        slider->setFrame({(size.width - sliderWidth) / 2, sliderTop, sliderWidth, sliderHeight});
        value->setFrame({0, size.height - valueHeight, size.width, valueHeight});
    }

    std::shared_ptr<UILabel> title;
    std::shared_ptr<OVVerticalSlider> slider;
    std::shared_ptr<UILabel> value;
};

std::vector<std::shared_ptr<UIView>> buildColumn() {
    return {std::make_shared<SliderColumn>()};
}

void connectColumn(UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
    auto* view = dynamic_cast<ReverbSliderView*>(&owner);
    // The emptiness test has to come first, as front() of an empty vector is undefined. An owner
    // or a first object of another type gives null, and then no outlet is set and no action is
    // attached.
    auto column = objects.empty() ? nullptr : std::dynamic_pointer_cast<SliderColumn>(objects.front());
    if (!view || !column)
        return;
    view->sliderLabel = column->title;
    view->slider = column->slider;
    view->valueLabel = column->value;
    // The recognizer and the slider live inside the view, so the view outlives their actions.
    column->slider->addTarget(
        view, [view](UIControl& sender, const UIEvent*) { view->sliderChangedAction(sender); },
        UIControlEventValueChanged);
    auto doubleTap = std::make_shared<UITapGestureRecognizer>(
        [view](UIGestureRecognizer&) { view->sliderDoubleTapped(); });
    // Two taps are needed, so a single tap does not reach sliderDoubleTapped().
    doubleTap->numberOfTapsRequired = 2;
    column->addGestureRecognizer(doubleTap);
}

} // namespace

void registerReverbSliderViewNib() {
    UINib::registerNib("ReverbSliderView", Foundation::Bundle::main().resourcePath().string(), buildColumn,
                       connectColumn);
}

} // namespace VelmoraPro
