/*
 * Builds a band strip's view tree in code and hands it to the strip that loads it. registerIn
 * stores two functions with UINib: build makes the views, constraints and gesture recognisers
 * without knowing the owner, and connect copies the outlets into the OVSliderView and points the
 * events at its action methods. StripContent carries the pointers between the two steps, so
 * whatever connect needs has to be recorded there by build.
 */
#include "MasteringFrontEnd/CustomEffect/OVSliderViewNib.h"

#include "MasteringFrontEnd/CustomEffect/CustomEffectStyle.h"
#include "MasteringFrontEnd/CustomEffect/NibSupport.h"
#include "MasteringFrontEnd/CustomEffect/OVSliderView.h"

#include "UIKit/Controllers/UINib.h"

using namespace UIKit;

namespace OVBasePackage {

namespace {

// The room between a band button's title and its border.
constexpr CGFloat titleInset = 3;

// The nib's top-level view, carrying the objects the owner's outlets point to.
class StripContent : public UIView {
public:
    OVSliderViewOutlets outlets;
    // Kept apart from the outlets because the strip itself never refers to it; connect needs it to
    // attach the switch's action.
    std::shared_ptr<UITapGestureRecognizer> onOffGesture;
};

std::shared_ptr<UILabel> readout(CGFloat size, const UIColor& color) {
    auto label = std::make_shared<UILabel>();
    // Digits of equal width keep the figures from shifting sideways while the value changes.
    label->setFont(UIFont::monospacedDigitSystemFont(size, UIFont::Weight::medium));
    label->setTextColor(color);
    label->setTextAlignment(NSTextAlignment::center);
    return label;
}

std::vector<std::shared_ptr<UIView>> build() {
    auto content = std::make_shared<StripContent>();
    UIView& c = *content;

    auto* gain = place(c, readout(12, CustomEffectStyle::text()));
    gain->setText("0.0");
    // A mark across the track at 0 dB, behind the slider.
    auto* zeroMark = place(c, std::make_shared<UIView>());
    zeroMark->setBackgroundColor(UIColor::white(1, 0.22));
    zeroMark->setUserInteractionEnabled(false);
    auto* slider = place(c, std::make_shared<OVVerticalSlider>());
    slider->setMinimumTrackTintColor(CustomEffectStyle::accent());
    slider->setMaximumTrackTintColor(CustomEffectStyle::track());
    auto* button = place(c, std::make_shared<UIButton>());
    button->titleLabel().setFont(UIFont::monospacedDigitSystemFont(13, UIFont::Weight::semibold));
    // A five-digit frequency on a narrow strip shrinks to fit inside its button's border.
    button->contentEdgeInsets = {0, titleInset, 0, titleInset};
    button->titleLabel().adjustsFontSizeToFitWidth = true;
    // The title may shrink to half of 13 points, so 6.5 at the smallest. On a strip 80 points wide
    // the button is 56 wide and its insets leave 50 for the title.
    button->titleLabel().minimumScaleFactor = 0.5;
    button->setTitleColor(CustomEffectStyle::text());
    button->setTitleColor(CustomEffectStyle::accent(), UIControlStateHighlighted);
    auto* q = place(c, readout(11, CustomEffectStyle::secondaryText()));
    q->setText("Q=0.8");
    auto* onOff = place(c, std::make_shared<UIImageView>());
    onOff->setContentMode(UIViewContentMode::center);
    // Image views ignore touches by default, and the switch's tap recogniser would never fire
    // without this.
    onOff->setUserInteractionEnabled(true);

    std::vector<ConstraintRef> layout;
    for (UIView* v : std::initializer_list<UIView*>{gain, q}) {
        layout.push_back(v->leadingAnchor().constraintEqualTo(c.leadingAnchor(), 2));
        layout.push_back(v->trailingAnchor().constraintEqualTo(c.trailingAnchor(), -2));
    }
    for (UIView* v : std::initializer_list<UIView*>{slider, button, onOff})
        layout.push_back(v->centerXAnchor().constraintEqualTo(c.centerXAnchor()));
    layout.push_back(slider->widthAnchor().constraintEqualToConstant(44));
    // The mark is tied to the slider, not to the strip, so it stays at the middle of the track
    // when the slider's height changes.
    layout.push_back(zeroMark->centerXAnchor().constraintEqualTo(slider->centerXAnchor()));
    layout.push_back(zeroMark->centerYAnchor().constraintEqualTo(slider->centerYAnchor()));
    layout.push_back(zeroMark->widthAnchor().constraintEqualToConstant(24));
    layout.push_back(zeroMark->heightAnchor().constraintEqualToConstant(1));
    layout.push_back(button->widthAnchor().constraintEqualTo(c.widthAnchor(), 0.7, 0));
    layout.push_back(onOff->widthAnchor().constraintEqualToConstant(44));
    NSLayoutConstraint::activate(layout);
    // The fixed heights and gaps add up to 118 points and only the slider has no height of its
    // own, so it takes the rest: 182 points in a strip 300 high.
    c.addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
        // The button stays put when the strip shrinks for the drawer, so a quick second tap still lands on
        // it.
        "V:|-10-[button(26)]-8-[gain(16)]-2-[slider]-4-[q(14)]-2-[onOff(30)]-6-|",
        {{"gain", gain}, {"slider", slider}, {"button", button}, {"q", q}, {"onOff", onOff}}));

    content->outlets.slider = slider;
    content->outlets.gainLevelLabel = gain;
    content->outlets.button = button;
    content->outlets.qLabel = q;
    content->outlets.onOffImage = onOff;
    content->outlets.tapGesture = std::make_shared<UITapGestureRecognizer>();
    content->outlets.doubleTapGesture = std::make_shared<UITapGestureRecognizer>();
    content->outlets.doubleTapGesture->numberOfTapsRequired = 2;
    content->onOffGesture = std::make_shared<UITapGestureRecognizer>();
    c.addGestureRecognizer(content->outlets.tapGesture);
    c.addGestureRecognizer(content->outlets.doubleTapGesture);
    onOff->addGestureRecognizer(content->onOffGesture);
    return {content};
}

} // namespace

void OVSliderViewNib::connect(UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
    // Both casts are to references, so an owner or top-level view of the wrong type throws
    // std::bad_cast. The list must not be empty; build returns exactly one view.
    auto& strip = dynamic_cast<OVSliderView&>(owner);
    auto& content = dynamic_cast<StripContent&>(*objects.front());
    // Assigns just the outlet part of the strip and leaves its values and handlers alone. It has
    // to come first, as the lines below reach the controls through these members.
    static_cast<OVSliderViewOutlets&>(strip) = content.outlets;

    strip.button->addTarget(&strip, sendTo(strip, [](OVSliderView& s) { s.buttonTappedAction(); }),
                            UIControlEventTouchUpInside);
    // This event comes at touch down, before the same touch's release, so repeatTappedAction has
    // set ignoreTap by the time buttonTappedAction runs.
    strip.button->addTarget(&strip, sendTo(strip, [](OVSliderView& s) { s.repeatTappedAction(); }),
                            UIControlEventTouchDownRepeat);
    strip.slider->addTarget(&strip, sendTo(strip, [](OVSliderView& s) { s.sliderChangedAction(); }),
                            UIControlEventValueChanged);
    strip.tapGesture->addTarget(&strip, sendTo(strip, [](OVSliderView& s) { s.buttonTappedAction(); }));
    strip.doubleTapGesture->addTarget(&strip, sendTo(strip, [](OVSliderView& s) { s.doubleTappedAction(); }));
    content.onOffGesture->addTarget(&strip, sendTo(strip, [](OVSliderView& s) { s.onOffTappedAction(); }));
    // The switch's recogniser gets no delegate: the strip's touch filter turns away touches on the
    // switch image and would block it.
    strip.tapGesture->delegate = &strip;
    strip.doubleTapGesture->delegate = &strip;

    strip.updateOnOffImage();
    strip.styleButton();
}

void OVSliderViewNib::registerIn(const Foundation::Bundle& bundle) {
    UINib::registerNib("OVSliderView", bundle.resourcePath().string(), build, connect);
}

} // namespace OVBasePackage
