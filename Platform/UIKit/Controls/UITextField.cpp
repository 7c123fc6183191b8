/*
 * Edits and paints a single line of UTF-8 text whose only selection is all or nothing. Key presses
 * arrive in pressesBegan, which hands them to insertText, deleteBackward or selectAll; both edits
 * end in replace, where the delegate may refuse and editing-changed is sent. Focus changes ask the
 * delegate first and report afterwards. The right view depends on focus, so gaining or losing it
 * asks for a new layout.
 */
#include "UIKit/Controls/UITextField.h"

#include <algorithm>

namespace UIKit {

UITextField::UITextField() = default;
UITextField::UITextField(const CGRect& frame) : UITextField() {
    setFrame(frame);
}

// Bypasses replace, so the delegate isn't asked, no event is sent and the number pad's digit
// filter doesn't apply.
void UITextField::setText(const std::string& text) {
    text_ = text;
    allSelected_ = false;
    setNeedsDisplay();
}

CGRect UITextField::textRectForBounds(const CGRect& b) const {
    const CGFloat inset = borderStyle == UITextBorderStyle::none ? 0 : 7;
    CGRect area = b.insetBy(inset, 0);
    // The text ends where the right view begins, replacing the inset on that side. In a bordered
    // field 200 wide with a 30-wide view, the area starts at 7 and is 170 - 7 = 163 wide; a view
    // wider than the field gives 0, not a negative width.
    if (showsRightView())
        area.size.width = std::max<CGFloat>(0, rightViewRectForBounds(b).minX() - area.minX());
    return area;
}

void UITextField::setRightView(std::shared_ptr<UIView> view) {
    // The old view has to leave the hierarchy while rightView_ still points to it. Passing null
    // just removes it.
    if (rightView_)
        rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_)
        addSubview(rightView_);
    // Layout places and hides the view, while the text's width is worked out in draw, so both are
    // requested.
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

bool UITextField::showsRightView() const {
    if (!rightView_)
        return false;
    switch (rightViewMode_) {
    case UITextFieldViewMode::never:
        return false;
    case UITextFieldViewMode::whileEditing:
        return isEditing();
    case UITextFieldViewMode::unlessEditing:
        return !isEditing();
    case UITextFieldViewMode::always:
        return true;
    }
    return false;
}

CGRect UITextField::rightViewRectForBounds(const CGRect& b) const {
    if (!rightView_)
        return {b.maxX(), b.midY(), 0, 0};
    const CGSize size = rightView_->bounds().size;
    return {b.maxX() - size.width, b.midY() - size.height / 2, size.width, size.height};
}

void UITextField::layoutSubviews() {
    UIControl::layoutSubviews();
    if (!rightView_)
        return;
    rightView_->setHidden(!showsRightView());
    rightView_->setFrame(rightViewRectForBounds(bounds()));
}

// Offsets count bytes, and a location past the end would make std::string throw; callers pass 0 or
// the text's size. A refusal by the delegate leaves the text and the select-all mark as they were.
void UITextField::replace(std::size_t location, std::size_t length, const std::string& replacement) {
    if (delegate && !delegate->shouldChangeCharacters(*this, location, length, replacement))
        return;
    text_.replace(location, length, replacement);
    allSelected_ = false;
    setNeedsDisplay();
    sendActions(UIControlEventEditingChanged);
}

void UITextField::insertText(const std::string& text) {
    std::string typed = text;
    if (keyboardType == UIKeyboardType::numberPad) {
        // Filters byte by byte, so "1a2" becomes "12". If nothing remains, the method returns
        // before the delegate is asked and a selected text stays selected.
        std::erase_if(typed, [](char c) { return c < '0' || c > '9'; });
    }
    if (typed.empty())
        return;
    if (allSelected_)
        replace(0, text_.size(), typed);
    else
        replace(text_.size(), 0, typed);
}

void UITextField::deleteBackward() {
    if (text_.empty())
        return;
    if (allSelected_) {
        replace(0, text_.size(), "");
        return;
    }
    // Step back over one UTF-8 character.
    std::size_t start = text_.size() - 1;
    // Continuation bytes have the form 10xxxxxx. For "é" (C3 A9) the loop steps from A9 back to C3
    // and two bytes go; stopping at the last byte would leave broken UTF-8. An accent stored as
    // its own code point is removed alone.
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80)
        --start;
    replace(start, text_.size() - start, "");
}

void UITextField::selectAll() {
    allSelected_ = !text_.empty();
    setNeedsDisplay();
}

void UITextField::didResignFirstResponder() {
    allSelected_ = false;
    setNeedsLayout();
}

// Being focused already counts as success and repeats no notifications. The delegate can veto
// before the base class moves the focus; the event and the did-begin call follow only once that
// has succeeded. resignFirstResponder keeps the same order.
bool UITextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    if (!UIControl::becomeFirstResponder())
        return false;
    setNeedsDisplay();
    sendActions(UIControlEventEditingDidBegin);
    if (delegate)
        delegate->textFieldDidBeginEditing(*this);
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    if (delegate && !delegate->textFieldShouldEndEditing(*this))
        return false;
    if (!UIControl::resignFirstResponder())
        return false;
    setNeedsDisplay();
    sendActions(UIControlEventEditingDidEnd);
    if (delegate)
        delegate->textFieldDidEndEditing(*this);
    return true;
}

bool UITextField::pressesBegan(const UIKeyPress& press) {
    if (!isFirstResponder())
        return UIControl::pressesBegan(press);
    if (press.input == UIKeyInput::returnKey) {
        // Unless the delegate keeps it, the key goes on to the screen's default button.
        if (delegate && !delegate->textFieldShouldReturn(*this))
            return true;
        sendActions(UIControlEventEditingDidEndOnExit);
        return false;
    }
    if (press.input == UIKeyInput::backspace) {
        deleteBackward();
        return true;
    }
    if (press.input == UIKeyInput::escape) {
        // Editing ends, and the key goes on to close what the field is shown in.
        resignFirstResponder();
        return false;
    }
    const std::uint32_t shortcutModifiers =
        UIKeyModifierCommand | UIKeyModifierControl | UIKeyModifierAlternate | UIKeyModifierShift;
    // Masking ignores other modifier flags, yet the four listed must match exactly, so
    // command-shift-A doesn't select.
    if (press.input == "a" && (press.modifierFlags & shortcutModifiers) == UIKeyModifierCommand) {
        selectAll();
        return true;
    }
    // Only the first byte is tested, to reject control characters. Without the cast, a UTF-8 lead
    // byte such as 0xC3 would be negative where char is signed and fail the test. Alternate isn't
    // excluded, so characters typed with it are inserted, whereas command and control combinations
    // go to the base class.
    const bool printable =
        !press.characters.empty() && static_cast<unsigned char>(press.characters[0]) >= 0x20 &&
        press.characters[0] != 0x7f && !(press.modifierFlags & (UIKeyModifierCommand | UIKeyModifierControl));
    if (printable) {
        insertText(press.characters);
        return true;
    }
    return UIControl::pressesBegan(press);
}

void UITextField::endTracking(const UITouch* touch, const UIEvent*) {
    if (touch && touchIsInside(*touch))
        becomeFirstResponder();
}

CGSize UITextField::intrinsicContentSize() const {
    TextStyle style;
    style.font = font;
    const CGSize size = measureText(NSAttributedString(text_.empty() ? placeholder : text_), style);
    // 14 is the 7-point inset of textRectForBounds on both sides; the further 2 points leave room
    // for the caret.
    const CGFloat inset = borderStyle == UITextBorderStyle::none ? 0 : 14;
    return {size.width + inset + 2,
            std::max(font.lineHeight(), size.height) + (borderStyle == UITextBorderStyle::none ? 0 : 12)};
}

void UITextField::draw(const CGRect&) {
    auto* c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGRect b = bounds();
    if (borderStyle == UITextBorderStyle::roundedRect || borderStyle == UITextBorderStyle::bezel) {
        c->setFillColor(UIColor::systemBackgroundColor());
        // Half a point of inset keeps the 1-point stroke inside the bounds instead of straddling
        // their edge.
        c->addPath(UIBezierPath::roundedRect(b.insetBy(0.5, 0.5), 5).cgPath());
        c->fillPath();
        c->setStrokeColor(UIColor::hex(0xc7c7cc));
        c->setLineWidth(1);
        // The path is added again because fillPath has consumed it.
        c->addPath(UIBezierPath::roundedRect(b.insetBy(0.5, 0.5), 5).cgPath());
        c->strokePath();
    } else if (borderStyle == UITextBorderStyle::line) {
        c->setStrokeColor(UIColor::blackColor());
        c->setLineWidth(1);
        c->stroke(b.insetBy(0.5, 0.5));
    }
    const bool showPlaceholder = text_.empty() && !placeholder.empty();
    // The placeholder's area wins even while editing, since an empty field shows the placeholder
    // until something is typed.
    const CGRect area = showPlaceholder ? placeholderRectForBounds(b)
                        : isEditing()   ? editingRectForBounds(b)
                                        : textRectForBounds(b);
    TextStyle style;
    style.font = font;
    style.color = showPlaceholder ? UIColor::placeholderTextColor() : textColor;
    style.alignment = textAlignment;
    const CGFloat h = font.lineHeight();
    // drawText aligns to the top, so a box one line high is centred in the area to centre the
    // text.
    const CGRect line{area.minX(), area.midY() - h / 2, area.size.width, h};
    c->saveGState();
    // Keeps long text off the border and the right view until restoreGState.
    c->clip(area);
    if (allSelected_ && !showPlaceholder) {
        c->setFillColor(tintColor().withAlphaComponent(0.3));
        c->fill({line.minX(), line.minY(), measureText(NSAttributedString(text_), style).width, h});
    }
    c->drawText(NSAttributedString(showPlaceholder ? placeholder : text_), style, line);
    if (isEditing()) {
        const CGFloat x =
            line.minX() + (text_.empty() ? 0 : measureText(NSAttributedString(text_), style).width) + 1;
        c->setFillColor(tintColor());
        // The caret follows the text but stops at the area's right edge: with an area ending at
        // 193, its left side never passes 191.
        c->fill({std::min(x, area.maxX() - 2), line.minY(), 2, h});
    }
    c->restoreGState();
}

} // namespace UIKit
