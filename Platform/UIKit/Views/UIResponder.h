#pragma once

#include "UIKit/Events/UIKeyCommand.h"
#include "UIKit/Events/UIScrollWheel.h"
#include "UIKit/Events/UITouch.h"

#include <vector>

namespace UIKit {

// Something that takes part in event handling: touches travel up the responder chain
// (view, its superview, …, the window) until one handles them.
class UIResponder {
public:
    // A responder that goes away stops being first responder (without being asked to resign).
    virtual ~UIResponder();

    virtual UIResponder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesMoved(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesEnded(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesCancelled(const UITouchSet& touches, const UIEvent& event);

    // Keyboard. Key commands of every responder from the first responder up are consulted first.
    virtual std::vector<UIKeyCommand> keyCommands() const { return {}; }
    // A key no command took; the default passes it up the chain. Returns whether it was handled.
    virtual bool pressesBegan(const UIKeyPress& press);
    // The wheel over this responder; the default passes it up the chain. Returns whether it was taken.
    virtual bool scrollWheel(const UIScrollWheelEvent& wheel);
    // Escape, when nothing else took it, for the window's front screen: closes what it shows as its
    // Cancel does. Returns whether it did.
    virtual bool accessibilityPerformEscape() { return false; }
    // Return, when nothing else took it, for the window's front screen: does what its default
    // button does. Returns whether it did.
    virtual bool performDefaultAction() { return false; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The responder that currently takes key presses (at most one in the process).
    static UIResponder* currentFirstResponder();

protected:
    // Called when this responder stops being first responder, whatever the reason.
    virtual void didResignFirstResponder() {}
    virtual void didBecomeFirstResponder() {}
};

} // namespace UIKit
