/*
 * Keeps an on/off flag and paints it as a pill with a round knob. A touch released inside and a
 * key press both go through flip, which sends value-changed; setOn writes the same flag silently.
 */
#include "UIKit/Controls/UISwitch.h"

namespace UIKit {

UISwitch::UISwitch() {
    setFrame({0, 0, 51, 31});
}

void UISwitch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void UISwitch::endTracking(const UITouch* touch, const UIEvent*) {
    if (touch && touchIsInside(*touch))
        flip();
}

void UISwitch::flip() {
    on_ = !on_;
    setNeedsDisplay();
    sendActions(UIControlEventValueChanged);
}

void UISwitch::draw(const CGRect&) {
    auto* c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGRect b{bounds().midX() - 25.5, bounds().midY() - 15.5, 51, 31};
    c->setFillColor(on_ ? onTintColor.value_or(UIColor::systemGreenColor()) : UIColor::hex(0x787880, 0.16));
    c->addPath(UIBezierPath::roundedRect(b, 15.5).cgPath());
    c->fillPath();
    // The 27-point knob keeps 2 points clear: in a pill from 0 to 51 it spans 22 to 49 when on, 2
    // to 29 when off.
    const CGRect knob{on_ ? b.maxX() - 29 : b.minX() + 2, b.minY() + 2, 27, 27};
    c->setFillColor(UIColor::white(0, 0.1));
    c->fillEllipse(knob.offsetBy(0, 1));
    c->setFillColor(thumbTintColor.value_or(UIColor::whiteColor()));
    c->fillEllipse(knob);
}

} // namespace UIKit
