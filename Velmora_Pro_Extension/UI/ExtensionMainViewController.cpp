/*
 * Builds the plug-in's screen in code and turns what the user does on it into parameter writes.
 * buildInterface has to run first, because the other methods use the controls without checking
 * them. The pages and filterSets_ are made together in the same order, so one index serves the
 * page, the preset and the `selectedFilter` value. Paging, card taps and band edits write their
 * parameters and then go through activateFrontFilter to activateFilter, which records the active
 * preset and corrects the host's page if it differs. Setting the active index to `none` makes the
 * next unforced activation run even for the same page.
 */
#include "Velmora_Pro_Extension/UI/ExtensionMainViewController.h"

#include "Velmora_Pro_Extension/AudioUnit/PresetSelection.h"

#include "Velmora_Pro_Extension/UI/ExtensionBundle.h"
#include "Velmora_Pro_Extension/UI/ExtensionEffectView.h"
#include "Velmora_Pro_Extension/UI/ThumbTextSlider.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"
#include "MasteringFrontEnd/PresetPages/CustomBandEditing.h"
#include "MasteringModel/Parameters/MasteringParameters.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/CGContext.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>
#include <cmath>

using namespace UIKit;
using Foundation::NSLog;
using OVBasePackage::BandField;

namespace VelmoraExtension {

namespace {

// The tool bar's height has to hold both rows laid out in viewWillLayoutSubviews: with 104 the
// bypass button starts at y 62 and the slider at y 18.
constexpr CGFloat toolbarHeight = 104, sideMargin = 12, iconSize = 28, sliderHeight = 30;
constexpr CGFloat bypassWidth = 96, bypassHeight = 30;
constexpr CGFloat smallestWidth = 300, smallestHeight = 250;
// How much wider than the pages the backdrop is.
constexpr CGFloat backdropWidths = 1.8;

// The studio backdrop behind the pages: a deep blue-grey wash, lighter at the top, with soft
// lights that drift by as the background scrolls.
class StudioBackdrop : public UIView {
public:
    using UIView::UIView;
    void draw(const CGRect&) override {
        auto* c = UIGraphicsGetCurrentContext();
        const CGRect b = bounds();
        c->drawLinearGradient({{UIColor::hex(0x232936), 0}, {UIColor::hex(0x0c0e13), 1}}, {0, 0},
                              {0, b.size.height});
        // Six lights spread from 8 % to 93 % of the width, by turns at 28 % and 72 % of the
        // height. Each fades to the same colour at zero alpha, so it has no visible edge.
        for (int i = 0; i < 6; ++i) {
            const CGPoint centre{b.size.width * (0.08 + 0.17 * i), b.size.height * (i % 2 ? 0.72 : 0.28)};
            c->drawRadialGradient({{UIColor::hex(0x3a6ea5, 0.2), 0}, {UIColor::hex(0x3a6ea5, 0), 1}}, centre,
                                  b.size.height * 0.6);
        }
    }
};

UIColor accentColor() {
    return UIColor::hex(0xff0068);
}

// Rounds to whole percent: a gain of 0.5 reads "50%" and the slider's top value of 10 reads
// "1000%".
std::string percent(float gain) {
    return Foundation::stringWithFormat("%.f%%", gain * 100);
}

// The host's parameter of `field` of custom band `k`.
AUv3FilterParam bandParameter(BandField field, int k) {
    switch (field) {
    case BandField::q:
        return customQ(k);
    case BandField::frequency:
        return customFrequency(k);
    case BandField::gain:
        return customGain(k);
    // Leaves the switch for the return below it, which so also covers a value outside the
    // enumeration.
    case BandField::enabled:
        break;
    }
    return customEnabled(k);
}

} // namespace

ExtensionMainViewController::ExtensionMainViewController() = default;

void ExtensionMainViewController::viewDidLoad() {
    // Comes before the base's viewDidLoad so that the scroll views and controls already exist when
    // that runs.
    buildInterface();
    ExtensionParallaxViewController::viewDidLoad();
    minVolumeImage->setImage(iconFontImage(U'\uF4CF', 40, UIColor::whiteColor()));
    maxVolumeImage->setImage(iconFontImage(U'\uF4CE', 40, UIColor::whiteColor()));
    // A neutral look, bypass up and gain at 100 %, until real parameter values are shown.
    showBypassLook(false);
    showGain(1);
    validateUISize();
}

// The screen's interface: the backdrop's scroll view filling it, the pages above the tool bar,
// the too-small message in their place when they do not fit.
void ExtensionMainViewController::buildInterface() {
    UIView& root = view();
    root.setBackgroundColor(UIColor::hex(0x0c0e13));
    bgScrollView = std::make_shared<UIScrollView>();
    // The backdrop is only scenery, so it takes no touches.
    bgScrollView->setUserInteractionEnabled(false);
    bgScrollView->showsHorizontalScrollIndicator = false;
    bgScrollView->showsVerticalScrollIndicator = false;
    backdrop_ = std::make_shared<StudioBackdrop>();
    bgScrollView->addSubview(backdrop_);
    mainScrollView = std::make_shared<UIScrollView>();
    // Makes scrollViewDidEndDecelerating arrive here, which is how a swipe reaches the parameters.
    mainScrollView->delegate = this;

    toolbar = std::make_shared<UIView>();
    gainSlider = std::make_shared<ThumbTextSlider>();
    gainSlider->setMinimumValue(0);
    gainSlider->setMaximumValue(10);
    gainSlider->setValue(1);
    gainSlider->setMinimumTrackTintColor(UIColor::hex(0x5aa0e6));
    gainSlider->setMaximumTrackTintColor(UIColor::white(1, 0.2));
    // No nib creates this slider, so the call that a nib load would make is made by hand, after
    // its range and colours are set.
    gainSlider->awakeFromNib();
    minVolumeImage = std::make_shared<UIImageView>();
    maxVolumeImage = std::make_shared<UIImageView>();
    for (auto* icon : {minVolumeImage.get(), maxVolumeImage.get()})
        icon->setContentMode(UIViewContentMode::scaleAspectFit);
    bypassButton = std::make_shared<UIButton>();
    bypassButton->setTitle("Bypass");
    bypassButton->layer().setCornerRadius(6);

    // The screen owns these controls and they own the closures, so a strong pointer would form a
    // cycle and the screen would never be destroyed.
    std::weak_ptr<ExtensionMainViewController> weakSelf =
        std::static_pointer_cast<ExtensionMainViewController>(shared_from_this());
    gainSlider->addAction(
        [weakSelf](UIControl&, const UIEvent*) {
            if (auto self = weakSelf.lock())
                self->gainSliderChanged();
        },
        UIControlEventValueChanged);
    bypassButton->addAction(
        [weakSelf](UIControl&, const UIEvent*) {
            if (auto self = weakSelf.lock())
                self->bypassPressed();
        },
        UIControlEventTouchDown);
    // Released however the touch ends, so that the bypass cannot stick.
    bypassButton->addAction(
        [weakSelf](UIControl&, const UIEvent*) {
            if (auto self = weakSelf.lock())
                self->bypassReleased();
        },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
    for (const auto& part :
         std::vector<std::shared_ptr<UIView>>{gainSlider, minVolumeImage, maxVolumeImage, bypassButton})
        toolbar->addSubview(part);

    tooSmallMessage = std::make_shared<UILabel>();
    tooSmallMessage->setText("Make the window larger to see the presets.");
    tooSmallMessage->setTextColor(UIColor::whiteColor());
    tooSmallMessage->setFont(UIFont::systemFont(14));
    tooSmallMessage->setTextAlignment(NSTextAlignment::center);
    // Zero means no limit on lines, so the message can wrap in a narrow window.
    tooSmallMessage->setNumberOfLines(0);

    // Added from back to front: the backdrop fills the whole screen and would cover the pages if
    // it came later.
    root.addSubview(bgScrollView);
    root.addSubview(mainScrollView);
    root.addSubview(toolbar);
    root.addSubview(tooSmallMessage);
}

void ExtensionMainViewController::viewWillAppear(bool animated) {
    ExtensionParallaxViewController::viewWillAppear(animated);
    validateUISize();
}

// The pages are built a moment after the screen appears, anew at every appearance.
void ExtensionMainViewController::viewDidAppear(bool animated) {
    ExtensionParallaxViewController::viewDidAppear(animated);
    validateUISize();
    NSLog("View Did Appear");
    std::weak_ptr<ExtensionMainViewController> weakSelf =
        std::static_pointer_cast<ExtensionMainViewController>(shared_from_this());
    // The weak pointer lets the screen be closed during the 0.3 seconds; the block then does
    // nothing.
    Foundation::DispatchQueue::main().asyncAfter(0.3, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            NSLog("Creating UI Filters");
            self->createFilters();
            self->updateContentViews();
        }
    });
}

void ExtensionMainViewController::viewWillLayoutSubviews() {
    ExtensionParallaxViewController::viewWillLayoutSubviews();
    const CGSize size = view().bounds().size;
    // Kept at zero or more, since a window lower than the tool bar would otherwise give the pages
    // a negative height.
    const CGFloat pagesHeight = std::max<CGFloat>(0, size.height - toolbarHeight);
    bgScrollView->setFrame({0, 0, size.width, size.height});
    mainScrollView->setFrame({0, 0, size.width, pagesHeight});
    toolbar->setFrame({0, pagesHeight, size.width, toolbarHeight});
    tooSmallMessage->setFrame(
        {sideMargin, 0, std::max<CGFloat>(0, size.width - 2 * sideMargin), size.height});
    // The bypass button keeps the side margin from the screen's bottom edge, the gain slider stands
    // above it.
    const CGFloat bypassY = toolbarHeight - sideMargin - bypassHeight;
    const CGFloat sliderY = bypassY - 14 - sliderHeight;
    minVolumeImage->setFrame({sideMargin, sliderY, iconSize, sliderHeight});
    maxVolumeImage->setFrame({size.width - sideMargin - iconSize, sliderY, iconSize, sliderHeight});
    // The slider starts at 12 + 28 + 8 = 48 and leaves the same room on the right, so a width of
    // 320 gives it 224 points.
    const CGFloat sliderX = sideMargin + iconSize + 8;
    gainSlider->setFrame({sliderX, sliderY, std::max<CGFloat>(0, size.width - 2 * sliderX), sliderHeight});
    bypassButton->setFrame({(size.width - bypassWidth) / 2, bypassY, bypassWidth, bypassHeight});
}

void ExtensionMainViewController::viewDidLayoutSubviews() {
    const CGSize size = mainScrollView->bounds().size;
    const auto& pages = mainScrollView->subviews();
    // Page `i` starts at `i` widths: at a width of 400, three pages begin at 0, 400 and 800 and
    // the content is 1200 wide. Before createFilters has run there is nothing to place.
    if (!filterSets_.empty()) {
        for (size_t i = 0; i < pages.size(); ++i)
            pages[i]->setFrame({size.width * CGFloat(i), 0, size.width, size.height});
        mainScrollView->setContentSize({size.width * CGFloat(pages.size()), size.height});
    }
    const CGSize whole = view().bounds().size;
    // At a width of 400 the backdrop is 720 wide, which leaves 320 points for it to drift.
    backdrop_->setFrame({0, 0, whole.width * backdropWidths, whole.height});
    bgScrollView->setContentSize(backdrop_->frame().size);
    // The base runs last, so it finds the page frames and both content sizes already updated.
    ExtensionParallaxViewController::viewDidLayoutSubviews();
}

void ExtensionMainViewController::validateUISize() {
    const CGSize size = view().bounds().size;
    // One short side is enough to hide the pages: 299 x 600 is too small, while exactly 300 x 250
    // still fits.
    const bool tooSmall = size.width < smallestWidth || size.height < smallestHeight;
    mainScrollView->setHidden(tooSmall);
    toolbar->setHidden(tooSmall);
    tooSmallMessage->setHidden(!tooSmall);
}

float ExtensionMainViewController::parameterValue(AUv3FilterParam parameter) const {
    if (!parameters()) {
        NSLog("Audio Unit not found");
        return 0;
    }
    // A parameter that is not found also reads as 0, so a caller cannot tell it from a stored 0
    // except by the log.
    if (const auto value = parameters()->value(uint64_t(parameter)))
        return *value;
    NSLog("Right param not found");
    return 0;
}

void ExtensionMainViewController::setParameterValue(float value, AUv3FilterParam parameter) {
    if (!parameters()) {
        NSLog("Audio Unit not found");
        return;
    }
    // A refused write is only logged; the caller is not told.
    if (!parameters()->setValue(uint64_t(parameter), value))
        NSLog("Right param not found");
}

void ExtensionMainViewController::createFilters() {
    // The screen reaches the sound only through the host's parameters: it knows no sample rate.
    NSLog("Creating filters: samplerate = 0");
    filterSets_ = MasteringModel::FilterConstructor::buildFilters();
    std::vector<std::shared_ptr<UIView>> views;
    // One view per preset, in the same order, which keeps page indices and preset indices equal.
    for (const auto& filter : filterSets_)
        views.push_back(makeEffectView(filter));
    // The old index referred to the presets just replaced. Left in place, an unforced activation
    // of the same page would be skipped for the new ones.
    activeFilterIndex_ = none;
    setContentViews(views);
}

std::shared_ptr<UIView>
ExtensionMainViewController::makeEffectView(const std::shared_ptr<MasteringModel::Filter>& filter) {
    if (filter->identifier == "custom")
        return OVBasePackage::makeCustomEditor(*filter);
    auto card = OVBasePackage::PinnedBaseView::create<ExtensionEffectView>();
    // The label and picture are used only when they are set; a card without them still becomes a
    // page.
    if (card->titleLabel)
        card->titleLabel->setText(filter->title);
    if (card->imageView)
        card->imageView->setImage(imageNamed(filter->image, extensionBundle()));
    // A middle intensity to start with, the same one intensityForSelectedPreset gives for a value
    // that is not finite.
    card->preset = 2;
    card->updatePresetImages();
    card->updateImageAspect();
    return card;
}

void ExtensionMainViewController::setContentViews(const std::vector<std::shared_ptr<UIView>>& views) {
    // Goes through a copy, because removing a view changes the list of subviews being walked.
    for (const auto& old : std::vector(mainScrollView->subviews()))
        old->removeFromSuperview();
    for (const auto& page : views) {
        NSLog("Setting handlers");
        connectHandlers(*page);
        // The pages are placed by frames in viewDidLayoutSubviews, not by constraints of their
        // own.
        page->translatesAutoresizingMaskIntoConstraints = true;
        mainScrollView->addSubview(page);
    }
    // Forces the layout now, so that the new pages get their frames before this method returns.
    // The same pass runs viewDidLayoutSubviews, where a subclass can bring the stored page back
    // into view.
    view().setNeedsLayout();
    view().layoutIfNeeded();
}

void ExtensionMainViewController::connectHandlers(UIView& page) {
    std::weak_ptr<ExtensionMainViewController> weakSelf =
        std::static_pointer_cast<ExtensionMainViewController>(shared_from_this());
    // Cards and the custom editor need different handlers; a page that is neither is left
    // unconnected.
    if (auto* card = dynamic_cast<OVBasePackage::EffectView*>(&page)) {
        card->presetChangeHandler = [weakSelf](int intensity) {
            if (auto self = weakSelf.lock()) {
                // The intensity is written first because activateFilter reads it back from the
                // parameter. The activation is forced since the page itself has not changed.
                self->setParameterValue(float(intensity), AUv3FilterParam::selectedPreset);
                self->activateFrontFilter(true);
            }
        };
        return;
    }
    auto* editor = dynamic_cast<OVBasePackage::OVCustomEffectView*>(&page);
    if (!editor)
        return;
    editor->hideButtonsExceptReset();
    // Every edit the screen took, and the reset, go to the host too.
    OVBasePackage::connectCustomEditor(
        std::static_pointer_cast<OVBasePackage::OVCustomEffectView>(editor->shared_from_this()), weakSelf,
        {.afterEdit =
             [weakSelf](BandField field, float value, int k) {
                 auto self = weakSelf.lock();
                 // Only bands that have an entry in the band table have host parameters, so any
                 // other index is dropped.
                 if (self && k >= 0 && k < int(MasteringModel::kCustomBands.size()))
                     self->setParameterValue(value, bandParameter(field, k));
             },
         .beforeReset =
             [weakSelf] {
                 if (auto self = weakSelf.lock())
                     self->writeFreshBands();
             }});
}

// The reset's 24 band parameters, band by band.
void ExtensionMainViewController::writeFreshBands() {
    // Six bands with four values each, taken from the fixed band table and not from the edited
    // preset.
    for (int k = 0; k < int(MasteringModel::kCustomBands.size()); ++k) {
        const auto& band = MasteringModel::kCustomBands[size_t(k)];
        setParameterValue(float(band.q), customQ(k));
        setParameterValue(float(band.frequency), customFrequency(k));
        setParameterValue(float(band.gain), customGain(k));
        setParameterValue(band.enabled ? 1 : 0, customEnabled(k));
    }
}

void ExtensionMainViewController::customFrequencyChanged(float frequency, int eqIndex) {
    NSLog("Restarting filter due to f changed");
    editActiveBand(BandField::frequency, frequency, eqIndex);
}

void ExtensionMainViewController::customQChanged(float q, int eqIndex) {
    editActiveBand(BandField::q, q, eqIndex);
}

void ExtensionMainViewController::customGainChanged(float gain, int eqIndex) {
    editActiveBand(BandField::gain, gain, eqIndex);
}

void ExtensionMainViewController::customEnabledChanged(bool enabled, int eqIndex) {
    editActiveBand(BandField::enabled, float(enabled), eqIndex);
}

// Shared end of the four band edits. The preset is changed before the activation, and that is
// forced because the page stays the same. With no active preset only the activation runs.
void ExtensionMainViewController::editActiveBand(BandField field, float value, int eqIndex) {
    if (activeFilterIndex_ != none && activeFilterIndex_ < long(filterSets_.size()))
        OVBasePackage::editBand(*filterSets_[size_t(activeFilterIndex_)], eqIndex, field, value);
    activateFrontFilter(true);
}

void ExtensionMainViewController::customEQReset() {
    // Unlike an edit, a reset with no active preset stops here and activates nothing.
    if (activeFilterIndex_ == none || activeFilterIndex_ >= long(filterSets_.size()))
        return;
    OVBasePackage::resetBands(*filterSets_[size_t(activeFilterIndex_)]);
    activateFrontFilter(true);
}

void ExtensionMainViewController::showFrequencyInput(
    float frequency, float min, float max, int sliderIndex,
    const std::shared_ptr<OVBasePackage::OVCustomEffectView>& v) {
    ExtensionParallaxViewController::showFrequencyInput(frequency, min, max, sliderIndex, v);
}

void ExtensionMainViewController::gainSliderChanged() {
    setParameterValue(gainSlider->value(), AUv3FilterParam::gain);
    // Only the text is updated here; the user's drag has already moved the thumb.
    gainSlider->thumbTextLabel->setText(percent(gainSlider->value()));
}

// Display only: no parameter is written here. The text is made from the value read back from the
// slider, so the two agree.
void ExtensionMainViewController::showGain(float gain) {
    gainSlider->setValue(gain);
    gainSlider->thumbTextLabel->setText(percent(gainSlider->value()));
    gainSlider->setNeedsLayout();
}

void ExtensionMainViewController::activateFilter(long index, bool forced) {
    NSLog("Activating filter");
    const int intensity = intensityForSelectedPreset(parameterValue(AUv3FilterParam::selectedPreset));
    NSLog("Activating filter " + std::to_string(index) + " with preset " + std::to_string(intensity));
    NSLog("Audio Unit Enabled");
    NSLog("Values: " + std::to_string(activeFilterIndex_) + " " + std::to_string(index) + " " +
          (forced ? "true" : "false"));
    // Stops repeated activations, such as the unforced one that ends each refresh. A refresh
    // caused by the write below ends here too, because the index is stored before the write.
    if (index == activeFilterIndex_ && !forced)
        return;
    activeFilterIndex_ = index;
    NSLog("Setting filter now");
    // The sound makes its chain from the parameters: the host's page must be this one.
    if (index >= 0 && index < long(filterSets_.size())) {
        // Compares the presets and not the raw numbers, so nothing is written when the host's
        // value already selects this page.
        if (presetIndexForSelectedFilter(parameterValue(AUv3FilterParam::selectedFilter),
                                         filterSets_.size()) != size_t(index))
            setParameterValue(float(index), AUv3FilterParam::selectedFilter);
        const auto& filter = *filterSets_[size_t(index)];
        if (parameters()) {
            NSLog(Foundation::stringWithFormat("Activating filter %ld: %s (%ld eqs)", index,
                                               filter.title.c_str(), filter.presentBandCount()));
            NSLog("Active filters: " + std::to_string(filter.presentBandCount()));
        }
    }
    NSLog("Filters activated");
}

void ExtensionMainViewController::activateFrontFilter(bool forced) {
    NSLog("Activating front filter now");
    const long page = frontPage();
    NSLog("Scroll finished on page " + std::to_string(page));
    // Before the pages are built filterSets_ is empty, so even page 0 is out of range and nothing
    // is activated.
    if (page >= 0 && page < long(filterSets_.size())) {
        NSLog("Triggered filter activation");
        activateFilter(page, forced);
    }
}

long ExtensionMainViewController::frontPage() const {
    // Falls back to page 0 when no page can be worked out from the scroll view. With pages 400
    // wide, an offset of 850 gives page 2.
    return OVBasePackage::PagingParallax::frontPage(*mainScrollView).value_or(0);
}

long ExtensionMainViewController::pageForSelectedFilter(float value) const {
    // The limit is the number of pages now in the scroll view.
    return long(presetIndexForSelectedFilter(value, mainScrollView->subviews().size()));
}

int ExtensionMainViewController::intensityForSelectedPreset(float value) {
    // NaN and infinity have no usable whole part, so they give the middle intensity before the
    // conversion to int.
    if (!std::isfinite(value))
        return 2;
    // The fraction is cut off before the limits apply: 2.9 gives 2, 0 gives 1 and 7 gives 3.
    return int(std::clamp(std::trunc(value), 1.0f, 3.0f));
}

void ExtensionMainViewController::scrollViewDidEndDecelerating(UIScrollView&) {
    const auto& pages = mainScrollView->subviews();
    // With no pages the upper limit below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (pages.empty())
        return;
    const long page = std::clamp<long>(frontPage(), 0, long(pages.size()) - 1);
    NSLog("Scroll view did end decelerating: Updating filter. Page: " + std::to_string(page));
    setParameterValue(float(page), AUv3FilterParam::selectedFilter);
    NSLog("Parameter for filter set");
    if (auto* card = dynamic_cast<OVBasePackage::EffectView*>(pages[size_t(page)].get())) {
        NSLog("EffectView found");
        // Each card keeps its own intensity, so arriving at a card makes its value the current
        // one. The custom editor is not a card, and landing on it leaves `selectedPreset` as it
        // was.
        setParameterValue(float(card->preset), AUv3FilterParam::selectedPreset);
    }
    NSLog("Parameter for subview set");
    // Comes after both writes, because the activation reads the page and the intensity from the
    // parameters.
    activateFrontFilter(false);
    NSLog("Scroll view did end decelerating: Value Set to " + std::to_string(page));
}

// While the button is held the host's on/off switch is off: the host hears the unprocessed
// sound, and the slider shows 100 %. Neither step changes the gain parameter.
void ExtensionMainViewController::bypassPressed() {
    if (bypassHeld_)
        return;
    // Set before the slider is changed: from here on a refresh leaves the slider alone, as it asks
    // bypassHeld first.
    bypassHeld_ = true;
    // Taken from the parameter, not the slider, which is about to show 100 %. With a gain of 2.5
    // the slider goes from 250 % to 100 % and back on release.
    tmpGain_ = parameterValue(AUv3FilterParam::gain);
    gainSlider->setEnabled(false);
    showGain(1);
    setShouldBypassEffect(true);
    // Forgets the active preset, so that the unforced activation on release is not skipped as a
    // repeat.
    activeFilterIndex_ = none;
    showBypassLook(true);
}

void ExtensionMainViewController::bypassReleased() {
    // A release with no press before it does nothing, so several touch endings in a row count
    // once.
    if (!bypassHeld_)
        return;
    bypassHeld_ = false;
    setShouldBypassEffect(false);
    gainSlider->setEnabled(true);
    showGain(tmpGain_);
    // Cleared again because an activation during the hold, from a refresh for example, may have
    // set the index.
    activeFilterIndex_ = none;
    activateFrontFilter(false);
    showBypassLook(false);
}

// Pressed is white text on the accent colour without a border; released is grey text on white with
// a thin border.
void ExtensionMainViewController::showBypassLook(bool pressed) {
    bypassButton->setTitleColor(pressed ? UIColor::whiteColor() : UIColor::darkGrayColor());
    bypassButton->layer().setBorderWidth(pressed ? 0 : 1);
    bypassButton->layer().setBorderColor(UIColor::darkGrayColor());
    bypassButton->setBackgroundColor(pressed ? accentColor() : UIColor::whiteColor());
}

} // namespace VelmoraExtension
