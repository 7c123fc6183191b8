/*
 * Passes events up the responder chain and keeps track of the one responder that takes key
 * presses. Unless overridden, the event methods hand over to nextResponder, so an override that
 * does not call the base version ends the journey there. First responder status is a single
 * pointer shared by the process, changed by become, resign and the destructor.
 */
#include "UIKit/Views/UIResponder.h"

namespace UIKit {

namespace {
UIResponder* firstResponder = nullptr;
}

void UIResponder::touchesBegan(const UITouchSet& t, const UIEvent& e) {
    if (auto* next = nextResponder())
        next->touchesBegan(t, e);
}
void UIResponder::touchesMoved(const UITouchSet& t, const UIEvent& e) {
    if (auto* next = nextResponder())
        next->touchesMoved(t, e);
}
void UIResponder::touchesEnded(const UITouchSet& t, const UIEvent& e) {
    if (auto* next = nextResponder())
        next->touchesEnded(t, e);
}
void UIResponder::touchesCancelled(const UITouchSet& t, const UIEvent& e) {
    if (auto* next = nextResponder())
        next->touchesCancelled(t, e);
}

bool UIResponder::pressesBegan(const UIKeyPress& press) {
    auto* next = nextResponder();
    // The end of the chain answers false, which tells the caller that nobody handled the key.
    return next && next->pressesBegan(press);
}

bool UIResponder::scrollWheel(const UIScrollWheelEvent& wheel) {
    auto* next = nextResponder();
    return next && next->scrollWheel(wheel);
}

bool UIResponder::becomeFirstResponder() {
    if (firstResponder == this) {
        return true;
    }
    // Asked before the current responder has to resign, so a refusal here leaves the old one in
    // place.
    if (!canBecomeFirstResponder()) {
        return false;
    }
    if (firstResponder && !firstResponder->resignFirstResponder()) {
        return false;
    }
    firstResponder = this;
    didBecomeFirstResponder();
    return true;
}

bool UIResponder::resignFirstResponder() {
    // Resigning without being first responder counts as success, so callers need not check first.
    if (firstResponder != this) {
        return true;
    }
    if (!canResignFirstResponder()) {
        return false;
    }
    // Cleared before the hook runs, so code in the hook no longer sees this object as first
    // responder.
    firstResponder = nullptr;
    didResignFirstResponder();
    return true;
}

bool UIResponder::isFirstResponder() const {
    return firstResponder == this;
}
UIResponder* UIResponder::currentFirstResponder() {
    return firstResponder;
}

UIResponder::~UIResponder() {
    // Derived parts are already destroyed here, so the pointer is simply cleared to keep it from
    // dangling.
    if (firstResponder == this) {
        firstResponder = nullptr;
    }
}

} // namespace UIKit
