#pragma once

#include "UIKit/Controls/UIControl.h"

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
// When an overlay view beside the text shows.
enum class UITextFieldViewMode { never, whileEditing, unlessEditing, always };
// What may be typed: the number pad takes the digits 0 to 9 only.
enum class UIKeyboardType { defaultType, numberPad };

// One line of editable text. A tap makes it first responder; typed keys edit the text at its end.
// Select all (the command key with A) marks the whole text: what is typed next replaces it, a
// backspace deletes it.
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
    UIKeyboardType keyboardType = UIKeyboardType::defaultType;
    bool isEditing() const { return isFirstResponder(); }

    // A view at the right end of the field, vertically centred at its own size; the text keeps
    // clear of it while it shows.
    const std::shared_ptr<UIView>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<UIView> view);
    UITextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(UITextFieldViewMode mode);
    CGRect rightViewRectForBounds(const CGRect& bounds) const;

    // Areas for the text, the placeholder and the text while editing; subclasses pad them.
    virtual CGRect textRectForBounds(const CGRect& bounds) const;
    virtual CGRect placeholderRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }
    virtual CGRect editingRectForBounds(const CGRect& bounds) const { return textRectForBounds(bounds); }

    // Typing: the text typed, a backspace, return.
    void insertText(const std::string& text);
    void deleteBackward();
    void selectAll();
    bool isAllSelected() const { return allSelected_; }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool pressesBegan(const UIKeyPress& press) override;
    // Focused, the field takes the typing as first responder; no key presses it.
    bool pressWithKey(const std::string& /*key*/) override { return false; }
    void endTracking(const UITouch* touch, const UIEvent* event) override;
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;
    void draw(const CGRect& rect) override;

private:
    void replace(std::size_t location, std::size_t length, const std::string& replacement);
    bool showsRightView() const;
    void didResignFirstResponder() override;
    void didBecomeFirstResponder() override { setNeedsLayout(); }
    std::string text_;
    std::shared_ptr<UIView> rightView_;
    UITextFieldViewMode rightViewMode_ = UITextFieldViewMode::never;
    bool allSelected_ = false;
};

} // namespace UIKit
