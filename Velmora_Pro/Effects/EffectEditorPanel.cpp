#include "Velmora_Pro/Effects/EffectEditorPanel.h"

#include "Foundation/Bundle.h"
#include "Foundation/Log.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>
#include <tuple>

using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {

constexpr CGFloat margin = 20;
constexpr CGFloat headerHeight = 64;
// The dry/wet row, with room above the slider for the label riding on its thumb.
constexpr CGFloat dryWetRowHeight = 76;
constexpr CGFloat dryWetLabelWidth = 74;
constexpr CGFloat sliderHeight = 34;

} // namespace

EffectEditorPanel::EffectEditorPanel(UIView& root, const std::string& title,
                                     std::function<void()> backgroundTapped) {
    std::tie(backdrop, card) = OVPresetSceneStyle::installBackdropAndCard(root, std::move(backgroundTapped));

    titleLabel = OVPresetSceneStyle::makeLabel(20, UIFont::Weight::bold, OVPresetSceneStyle::textColor());
    titleLabel->setText(Foundation::NSLocalizedString(title));
    onOffSwitch = std::make_shared<UISwitch>();
    onOffSwitch->onTintColor = OVPresetSceneStyle::accentColor();
    onOffSwitch->toolTip = "Turns " + titleLabel->text() + " on or off";
    dryWetLabel =
        OVPresetSceneStyle::makeLabel(15, UIFont::Weight::medium, OVPresetSceneStyle::secondaryTextColor());
    dryWetLabel->setText(Foundation::NSLocalizedString("Dry/Wet"));
    dryWetSlider = std::make_shared<ThumbTextSlider>();
    dryWetSlider->setMinimumValue(0);
    dryWetSlider->setMaximumValue(1);
    dryWetSlider->setMinimumTrackTintColor(OVPresetSceneStyle::accentColor());
    dryWetSlider->thumbTextLabel().setFont(UIFont::monospacedDigitSystemFont(12, UIFont::Weight::semibold));

    inactiveOverlayView = std::make_shared<UIView>();
    inactiveOverlayView->setBackgroundColor(
        UIColor(OVPresetSceneStyle::cardColor()).withAlphaComponent(0.45));
    inactiveOverlayView->setUserInteractionEnabled(false);

    for (const auto& part : std::vector<std::shared_ptr<UIView>>{titleLabel, onOffSwitch, dryWetLabel,
                                                                 dryWetSlider, inactiveOverlayView})
        card->addSubview(part);
}

void EffectEditorPanel::addControl(std::shared_ptr<UIView> control) const {
    // Placed by frame, as everything on the card is.
    control->translatesAutoresizingMaskIntoConstraints = true;
    card->insertSubviewBelow(std::move(control), inactiveOverlayView.get());
}

CGRect EffectEditorPanel::layout(CGRect bounds, CGSize cardSize) const {
    backdrop->setFrame(bounds);
    const CGRect frame = OVPresetSceneStyle::centredCard(bounds.size, cardSize);
    card->setFrame(frame);
    const CGFloat width = frame.size.width, height = frame.size.height;
    const CGSize switchSize = onOffSwitch->intrinsicContentSize();
    titleLabel->setFrame({margin, 0, width - 3 * margin - switchSize.width, headerHeight});
    onOffSwitch->setFrame({width - margin - switchSize.width, (headerHeight - switchSize.height) / 2,
                           switchSize.width, switchSize.height});
    const CGFloat sliderTop = height - margin - sliderHeight;
    dryWetLabel->setFrame({margin, sliderTop, dryWetLabelWidth, sliderHeight});
    dryWetSlider->setFrame(
        {margin + dryWetLabelWidth, sliderTop, width - 2 * margin - dryWetLabelWidth, sliderHeight});
    const CGRect controls{0, headerHeight, width, height - headerHeight - dryWetRowHeight - margin};
    inactiveOverlayView->setFrame(
        {margin / 2, headerHeight - margin / 2, width - margin, height - headerHeight});
    return controls;
}

void EffectEditorPanel::layoutColumns(const std::vector<std::shared_ptr<UIView>>& columns, CGRect area) {
    if (columns.empty())
        return;
    const CGFloat inner = std::max<CGFloat>(0, area.size.width - 2 * margin);
    const CGFloat width = inner / CGFloat(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i]->setFrame({area.minX() + margin + width * CGFloat(i), area.minY() + 8, width,
                              std::max<CGFloat>(0, area.size.height - 8)});
}

std::string EffectEditorPanel::percentText(double mix) {
    return Foundation::stringWithFormat("%.0f%%", mix * 100);
}

} // namespace VelmoraPro
