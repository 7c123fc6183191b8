/*
 * Runs the six-band editor once its nib has wired it up: strip callbacks and drawer controls come
 * in, the views are brought up to date, and the owner hears of edits through the handlers. The
 * state they share is activatedSlider_, written only by setActivatedSlider(), which also dims the
 * other strips and opens or closes the drawer. The drawer has one set of controls, which
 * loadDrawer() refills when a strip is tapped. setup() must run after the outlets are filled,
 * since it uses them without checks.
 */
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"

#include "MasteringFrontEnd/CustomEffect/OVCustomEffectViewNib.h"
#include "MasteringFrontEnd/Sliders/SliderImages.h"

#include "MasteringModel/Parameters/MasteringParameters.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Views/UIScreen.h"

#include "Foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>

using namespace UIKit;

namespace OVBasePackage {

namespace {

// Displays whose native height is below this have no room to zoom the editor.
constexpr CGFloat zoomableNativeHeight = 1400;
constexpr double layoutAnimationDuration = 0.3;

// The limit itself counts as enough room: a native height of 1400 allows zooming, 1399 does not.
bool displayAllowsZoom() {
    return UIScreen::main().nativeBounds().size.height >= zoomableNativeHeight;
}

// The package's text for `key`, in lower case.
std::string lowerCaseText(const std::string& key) {
    std::string text = sharedPackageBundle().localizedString(key);
    // std::tolower needs a value in the range of unsigned char, so the lambda's parameter converts
    // each byte first; a negative char would be undefined behaviour. The text changes byte by
    // byte, which in the C locale leaves the bytes of non-ASCII letters as they are.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A float as the console shows it: its shortest exact digits, with ".0" when whole.
std::string consoleText(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // The search also finds the "e" of an exponent and the "n" of "inf" and "nan", which must get
    // no suffix: 1000 becomes "1000.0", while "0.5" and "1e+10" stay as they are.
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

// Registers the nib's builder before this editor's nib can be loaded. The wiring has to wait until
// a shared_ptr owns the editor, because it calls shared_from_this().
OVCustomEffectView::OVCustomEffectView() {
    OVCustomEffectViewNib::registerIn(OVCustomEffectView::xibBundle());
}

const Foundation::Bundle& OVCustomEffectView::xibBundle() const {
    return sharedPackageBundle();
}

void OVCustomEffectView::setup() {
    Foundation::NSLog("Init from NIB");
    resetButton->setTitle(lowerCaseText("reset"));
    saveButton->setTitle(lowerCaseText("save"));
    loadButton->setTitle(lowerCaseText("load"));
    zoomButton->setTitle(lowerCaseText("zoom"));
    for (UIButton* button : {resetButton, zoomButton, loadButton, saveButton}) {
        // With the 13-point title font set in the nib, a long title may shrink to 6.5 points.
        button->titleLabel().minimumScaleFactor = 0.5;
        button->layer().setCornerRadius(4);
        button->setBackgroundColor(UIColor::whiteColor());
        button->setTitleColor(UIColor::blackColor());
    }
    applyZoomButtonVisibility();

    allSliders = {slider1, slider2, slider3, slider4, slider5, slider6};
    // The strips store these callbacks, so they hold the editor weakly; a strong pointer could let
    // the editor's own strips keep it alive. The plain strip pointer is stored in the very strip
    // it points to.
    const std::weak_ptr<OVCustomEffectView> weak =
        std::static_pointer_cast<OVCustomEffectView>(shared_from_this());
    for (OVSliderView* strip : allSliders) {
        strip->sliderChanged = [weak, strip](float gain) {
            if (auto editor = weak.lock())
                editor->stripGainChanged(strip, gain);
        };
        strip->enabledChanged = [weak, strip](bool enabled) {
            if (auto editor = weak.lock())
                editor->stripEnabledChanged(strip, enabled);
        };
        strip->buttonDoubleTapped = [weak, strip] {
            if (auto editor = weak.lock())
                editor->stripDoubleTapped(strip);
        };
        strip->buttonTapped = [weak, strip] {
            if (auto editor = weak.lock())
                editor->stripButtonTapped(strip);
        };
    }

    const UIImage thumb = sliderButtonHorizontalImage();
    for (OVScrollViewSlider* slider : {frequencySlider, qSlider}) {
        for (auto state : {UIControlStateNormal, UIControlStateSelected, UIControlStateHighlighted,
                           UIControlStateDisabled})
            slider->setThumbImage(thumb, state);
    }
}

void OVCustomEffectView::applyZoomButtonVisibility() {
    const bool zoomable = displayAllowsZoom();
    zoomButton->setHidden(!zoomable);
    // Released, this constraint lets the hidden button move behind the load button, which gives
    // the title the 72 points (64 wide, 8 of spacing) it took.
    zoomLeadingConstraint->setActive(zoomable);
}

void OVCustomEffectView::showButtons() {
    for (UIButton* button : {resetButton, loadButton, saveButton})
        button->setHidden(false);
    // The zoom button is not simply shown with the others: on a small display it has to stay
    // hidden.
    applyZoomButtonVisibility();
}

// No constraint changes here, so the row keeps its places and showButtons() can bring it back.
void OVCustomEffectView::hideButtons() {
    for (UIButton* button : {zoomButton, resetButton, loadButton, saveButton})
        button->setHidden(true);
}

void OVCustomEffectView::hideButtonsExceptReset() {
    for (UIButton* button : {zoomButton, loadButton, saveButton})
        button->setHidden(true);
    // Shown explicitly, because hideButtons() may have hidden it before.
    resetButton->setHidden(false);
}

// Selects a band, or none with -1. With band 2, strip 2 keeps full opacity and its touches while
// the other five drop to half opacity and take none; with -1 all six are live.
void OVCustomEffectView::setActivatedSlider(int band) {
    activatedSlider_ = band;
    for (std::size_t i = 0; i < allSliders.size(); ++i) {
        OVSliderView& strip = *allSliders[i];
        const bool active = activatedSlider_ == -1 || activatedSlider_ == static_cast<int>(i);
        const CGFloat alpha = active ? 1.0 : 0.5;
        strip.button->setAlpha(alpha);
        strip.slider->setAlpha(alpha);
        strip.qLabel->setAlpha(alpha);
        strip.setUserInteractionEnabled(active);
    }
    // Both calls return at once when the drawer is already in the wanted position, so setting the
    // same state again starts no animation.
    if (activatedSlider_ == -1)
        closeDrawer();
    else
        openDrawer();
}

void OVCustomEffectView::layoutSubviews() {
    const bool sideBySide = bounds().size.width >= sideBySideDrawerWidth;
    const auto& wanted = sideBySide ? drawerArrangements_.sideBySide : drawerArrangements_.stacked;
    // An arrangement is switched as a group, so its first constraint tells the state of the whole.
    // The lists are empty until the nib has been connected, and then there is nothing to switch.
    if (!wanted.empty() && !wanted.front()->isActive()) {
        // Deactivate first, so that the two arrangements never hold at once.
        NSLayoutConstraint::deactivate(sideBySide ? drawerArrangements_.stacked
                                                  : drawerArrangements_.sideBySide);
        NSLayoutConstraint::activate(wanted);
    }
    // Comes last, so that the base class lays out with the arrangement chosen above.
    PinnedBaseView::layoutSubviews();
}

void OVCustomEffectView::animateLayout() {
    // Marks the layout as stale, so that layoutIfNeeded() has work to do inside the animation.
    // Callers change their constraints first; the views then move to the new frames.
    setNeedsLayout();
    UIView::animate(layoutAnimationDuration, [this] { layoutIfNeeded(); });
}

void OVCustomEffectView::openDrawer() {
    if (!drawerBottomConstraint->isActive())
        return;
    // The closing constraint is released first. Both at once would put the drawer's top and bottom
    // edges on the panel's bottom, which contradicts its fixed height.
    drawerBottomConstraint->setActive(false);
    drawerOpenConstraint_->setActive(true);
    animateLayout();
}

void OVCustomEffectView::closeDrawer() {
    if (drawerBottomConstraint->isActive())
        return;
    drawerOpenConstraint_->setActive(false);
    drawerBottomConstraint->setActive(true);
    animateLayout();
}

// The -1 for an unknown strip equals the "no band" value of activatedSlider_, so callers test the
// index before they report to the owner.
int OVCustomEffectView::indexOf(const OVSliderView* strip) const {
    const auto found = std::find(allSliders.begin(), allSliders.end(), strip);
    return found == allSliders.end() ? -1 : static_cast<int>(found - allSliders.begin());
}

void OVCustomEffectView::loadDrawer(const OVSliderView& strip) {
    frequencyLabel->setText(Foundation::stringWithFormat("%.0f Hz", strip.frequency));
    // The range first, so that the thumb shows the frequency even after a band with another range.
    frequencySlider->setMinimumValue(strip.minFrequency);
    frequencySlider->setMaximumValue(strip.maxFrequency);
    frequencySlider->setValue(strip.frequency);
    qLabel->setText(Foundation::stringWithFormat("%.2f", strip.q));
    // The Q slider spans the range of the band's Q parameter.
    const int band = indexOf(&strip);
    if (band >= 0) {
        const auto& q = MasteringModel::kMasteringParameters[MasteringModel::customQAddress(size_t(band))];
        qSlider->setMinimumValue(q.minimum);
        qSlider->setMaximumValue(q.maximum);
    }
    qSlider->setValue(strip.q);
}

void OVCustomEffectView::stripButtonTapped(OVSliderView* strip) {
    const int index = indexOf(strip);
    if (index < 0) {
        setActivatedSlider(-1);
        return;
    }
    // While a band is selected only its own strip takes touches, so this tap deselects it.
    setActivatedSlider(activatedSlider_ == -1 ? index : -1);
    loadDrawer(*strip);
}

// The editor shows no prompt itself: it hands the owner the strip's value and range, and a typed
// value can come back through updateFrequency(). For a known strip the selection stays as it is.
void OVCustomEffectView::stripDoubleTapped(OVSliderView* strip) {
    const int index = indexOf(strip);
    if (index < 0) {
        setActivatedSlider(-1);
        return;
    }
    requestFrequencyInputHandler(strip->frequency, strip->minFrequency, strip->maxFrequency, index);
}

// An edit on a strip other than the selected one drops the selection, while an edit on the
// selected strip leaves the drawer open. The owner is told after that.
void OVCustomEffectView::stripEnabledChanged(OVSliderView* strip, bool enabled) {
    const int index = indexOf(strip);
    if (index != activatedSlider_)
        setActivatedSlider(-1);
    if (index >= 0)
        enabledChangedHandler(enabled, index);
}

void OVCustomEffectView::stripGainChanged(OVSliderView* strip, float gain) {
    const int index = indexOf(strip);
    if (index != activatedSlider_)
        setActivatedSlider(-1);
    if (index >= 0)
        gainChangedHandler(gain, index);
}

void OVCustomEffectView::set(float frequency, float minF, float maxF, float q, float gain, bool enabled,
                             int forSlider) {
    Foundation::NSLog("Setting slider values: " + consoleText(frequency) + ", " + consoleText(gain));
    // The log line comes before this check, so a call with an ignored index still shows in the
    // console.
    OVSliderView* band = strip(forSlider);
    if (!band)
        return;
    band->gainLevelLabel->setText(Foundation::stringWithFormat("%.1f", gain));
    band->minFrequency = minF;
    band->maxFrequency = maxF;
    band->slider->setValue(gain);
    band->frequency = frequency;
    // Only the title is rounded; the strip's frequency keeps the full value, so 1234.6 reads
    // "1235".
    band->button->setTitle(Foundation::stringWithFormat("%.0f", frequency));
    band->q = q;
    band->qLabel->setText(Foundation::stringWithFormat("Q=%.1f", q));
    band->isEnabled = enabled;
    band->updateOnOffImage();
}

void OVCustomEffectView::updateFrequency(float frequency, int forSlider) {
    OVSliderView* band = strip(forSlider);
    if (!band)
        return;
    if (forSlider == activatedSlider_) {
        frequencySlider->setValue(frequency);
        // Called directly, so that the label, the strip and the owner all get the value read back
        // from the slider.
        frequencyChanged();
        return;
    }
    // A band that is not in the drawer: its strip and the owner get the same value, limited to the
    // band's range as the drawer's slider would limit it.
    const float limited = band->minFrequency <= band->maxFrequency
                              ? std::clamp(frequency, band->minFrequency, band->maxFrequency)
                              : frequency;
    // With a band range of 20 to 200, a typed 500 arrives here as 200. The bounds are compared
    // first because std::clamp is undefined when the lower one exceeds the upper; the value then
    // passes unlimited.
    band->frequency = limited;
    band->button->setTitle(Foundation::stringWithFormat("%.0f", limited));
    frequencyChangedHandler(limited, forSlider);
}

void OVCustomEffectView::updateZoomLabel(bool isZoomed) {
    // The title names what the next tap does, not the present state.
    zoomButton->setTitle(lowerCaseText(isZoomed ? "shrink" : "zoom"));
    // Deactivate first, so that the two heights never hold at once.
    (isZoomed ? defaultHeightConstraint : zoomedHeightConstraint)->setActive(false);
    (isZoomed ? zoomedHeightConstraint : defaultHeightConstraint)->setActive(true);
    animateLayout();
}

OVSliderView* OVCustomEffectView::strip(int band) const {
    return band >= 0 && band < static_cast<int>(allSliders.size())
               ? allSliders[static_cast<std::size_t>(band)]
               : nullptr;
}

// A drawer slider that moves while the drawer closes acts on no band, and the owner hears of nothing.
void OVCustomEffectView::frequencyChanged() {
    const float value = frequencySlider->value();
    frequencyLabel->setText(Foundation::stringWithFormat("%.0f Hz", value));
    OVSliderView* selected = strip(activatedSlider_);
    if (!selected)
        return;
    // The handler runs before the strip is updated, so an owner that reads the strip's frequency
    // inside it still sees the previous value. qChanged() keeps the same order.
    frequencyChangedHandler(value, activatedSlider_);
    selected->frequency = value;
    selected->button->setTitle(Foundation::stringWithFormat("%.0f", value));
}

void OVCustomEffectView::qChanged() {
    const float value = qSlider->value();
    qLabel->setText(Foundation::stringWithFormat("%.1f", value));
    OVSliderView* selected = strip(activatedSlider_);
    if (!selected)
        return;
    qChangedHandler(value, activatedSlider_);
    selected->q = value;
    selected->qLabel->setText(Foundation::stringWithFormat("Q=%.1f", value));
}

void OVCustomEffectView::frequencyLabelTapped() {
    Foundation::NSLog("Frequency label tapped");
    if (const OVSliderView* selected = strip(activatedSlider_))
        requestFrequencyInputHandler(selected->frequency, selected->minFrequency, selected->maxFrequency,
                                     activatedSlider_);
}

void OVCustomEffectView::resetTapped() {
    // The selection is dropped first, so the drawer is already closing when the owner reacts.
    setActivatedSlider(-1);
    resetHandler();
}

void OVCustomEffectView::loadTapped() {
    loadHandler();
}

void OVCustomEffectView::saveTapped() {
    saveHandler();
}

void OVCustomEffectView::zoomTapped() {
    // The owner decides the new state; the editor applies whatever it answers.
    updateZoomLabel(zoomHandler());
}

// With a band selected, a background tap only closes the drawer; it takes another tap to reach
// closeHandler.
void OVCustomEffectView::viewTapped() {
    if (activatedSlider_ != -1)
        setActivatedSlider(-1);
    else
        closeHandler();
}

bool OVCustomEffectView::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer,
                                                             const UITouch& touch) {
    if (&recognizer != backgroundTap_)
        return true;
    // Climbs from the touched view towards the editor. Meeting the drawer, a control or a strip
    // refuses the touch; the title and the picture are none of these, so they count as background.
    for (UIView* v = touch.view(); v && v != this; v = v->superview()) {
        if (v == drawer || dynamic_cast<UIControl*>(v) || dynamic_cast<OVSliderView*>(v))
            return false;
    }
    return true;
}

} // namespace OVBasePackage
