#pragma once

#include "UIKit/Text/NSAttributedString.h"
#include "UIKit/Views/UIView.h"

namespace UIKit {

// Read-only text, vertically centred in its bounds.
class UILabel : public UIView {
public:
    UILabel();
    explicit UILabel(const CGRect& frame);

    std::string text() const { return attributedText_.string(); }
    void setText(const std::string& text);
    const NSAttributedString& attributedText() const { return attributedText_; }
    void setAttributedText(const NSAttributedString& text);
    const UIFont& font() const { return style_.font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return style_.color; }
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    int numberOfLines() const { return style_.numberOfLines; }
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
    void setLineBreakMode(NSLineBreakMode mode);
    bool adjustsFontSizeToFitWidth = false;
    CGFloat minimumScaleFactor = 0;
    CGFloat preferredMaxLayoutWidth = 0;
    bool isHighlighted = false;
    std::optional<UIColor> highlightedTextColor;

    // The font the text is drawn with once shrunk to fit (the label's font when it fits).
    UIFont fittedFont() const;
    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;
    // Where the text goes in `bounds` for at most `lines` lines (0: any number).
    virtual CGRect textRectForBounds(const CGRect& bounds, int lines) const;
    virtual void drawTextInRect(CGContext& context, const CGRect& rect);
    void draw(const CGRect& rect) override;

private:
    void changed();
    // Text in as many lines as needed, at the label's own font, is set in blocks (see textBlocks):
    // measuring and drawing a long text then cost no more than a block at a time.
    bool setsInBlocks(int lines) const { return lines == 0 && !adjustsFontSizeToFitWidth; }
    // The blocks for `width`, kept until the text or its setting changes or another width is asked.
    const std::vector<TextBlock>& blocks(CGFloat width) const;
    static CGSize size(const std::vector<TextBlock>& blocks);
    NSAttributedString attributedText_;
    TextStyle style_;
    mutable std::optional<CGFloat> blocksWidth_;
    mutable std::vector<TextBlock> blocks_;
};

} // namespace UIKit
