#pragma once

#include "UIKit/UIControl.h"

#include <string>

namespace UIKit {

class UITextField;

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField&) { return true; }
    virtual void textFieldDidBeginEditing(UITextField&) {}
    virtual bool textFieldShouldEndEditing(UITextField&) { return true; }
    virtual void textFieldDidEndEditing(UITextField&) {}
    // `location`/`length` in bytes of the UTF-8 text; `replacement` is what goes there.
    virtual bool shouldChangeCharacters(UITextField&, std::size_t /*location*/, std::size_t /*length*/,
                                        const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
    virtual bool textFieldShouldClear(UITextField&) { return true; }
};

enum class UITextBorderStyle { none, line, bezel, roundedRect };

// One line of editable text. A tap makes it first responder; typed keys edit the text at its end.
class UITextField : public UIControl {
public:
    UITextField();
    explicit UITextField(const CGRect& frame);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    std::string placeholder;
    UIFont font = UIFont::systemFont(17);
    UIColor textColor = UIColor::labelColor();
    NSTextAlignment textAlignment = NSTextAlignment::natural;
    UITextBorderStyle borderStyle = UITextBorderStyle::none;
    UITextFieldDelegate* delegate = nullptr;
    bool isEditing() const { return isFirstResponder(); }

    // Areas for the text, the placeholder and the text while editing; subclasses pad them.
    virtual CGRect textRectForBounds(const CGRect& bounds) const;
    virtual CGRect placeholderRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }
    virtual CGRect editingRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }

    // Typing: the text typed, a backspace, return.
    void insertText(const std::string& text);
    void deleteBackward();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool pressesBegan(const UIKeyPress& press) override;
    void endTracking(const UITouch* touch, const UIEvent* event) override;
    CGSize intrinsicContentSize() const override;
    void draw(const CGRect& rect) override;

private:
    void replace(std::size_t location, std::size_t length, const std::string& replacement);
    std::string text_;
};

} // namespace UIKit
