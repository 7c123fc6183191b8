/*
 * Measures and draws read-only text along one of two paths. Text with no line limit and no
 * shrinking is cut into blocks, cached for one width, so that only the blocks being redrawn are
 * drawn; other text is measured and drawn whole, with a font shrunk to the width if asked. Setters
 * that affect measurement go through changed, which drops the cache and asks for layout, while
 * colour and alignment only ask for a redraw. Drawing runs from draw through textRectForBounds to
 * drawTextInRect, and subclasses can override those steps.
 */
#include "UIKit/Views/UILabel.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

UILabel::UILabel() {
    style_.font = UIFont::systemFont(17);
    style_.color = UIColor::labelColor();
    style_.alignment = NSTextAlignment::natural;
    style_.lineBreakMode = NSLineBreakMode::byTruncatingTail;
    style_.numberOfLines = 1;
    setUserInteractionEnabled(false);
}

UILabel::UILabel(const CGRect& frame) : UILabel() {
    setFrame(frame);
}

// The cached blocks were made from the old text and style, so they have to go before anything
// measures again. The superview is asked for layout too, through invalidateIntrinsicContentSize.
void UILabel::changed() {
    blocksWidth_.reset();
    blocks_.clear();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UILabel::setText(const std::string& text) {
    setAttributedText(NSAttributedString(text));
}
void UILabel::setAttributedText(const NSAttributedString& text) {
    if (text == attributedText_)
        return; // the same text lays out and draws as before
    attributedText_ = text;
    changed();
}
// A style set again as it is changes nothing: a view that sets its label's style at every layout
// pass would otherwise ask for another layout and drawing each time, and never rest.
void UILabel::setFont(const UIFont& font) {
    if (font == style_.font)
        return;
    style_.font = font;
    changed();
}
// The block cache is kept, because drawTextInRect passes the current style to each drawText call.
void UILabel::setTextColor(const UIColor& color) {
    if (color == style_.color)
        return;
    style_.color = color;
    setNeedsDisplay();
}
void UILabel::setTextAlignment(NSTextAlignment alignment) {
    if (alignment == style_.alignment)
        return;
    style_.alignment = alignment;
    setNeedsDisplay();
}
void UILabel::setNumberOfLines(int lines) {
    if (lines == style_.numberOfLines)
        return;
    style_.numberOfLines = lines;
    changed();
}
void UILabel::setLineBreakMode(NSLineBreakMode mode) {
    if (mode == style_.lineBreakMode)
        return;
    style_.lineBreakMode = mode;
    changed();
}

// Finds the largest font size at which the text fits the width, by halving the range between the
// minimum and the full size. Shrinking needs a positive scale factor and width and some text;
// otherwise the label's font is returned as it is.
UIFont UILabel::fittedFont() const {
    const CGFloat width = bounds().size.width;
    if (!adjustsFontSizeToFitWidth || minimumScaleFactor <= 0 || width <= 0 || attributedText_.empty())
        return style_.font;
    const auto fits = [&](CGFloat size) {
        TextStyle s = style_;
        s.font = style_.font.withSize(size);
        NSAttributedString scaled;
        for (auto run : attributedText_.runs()) {
            if (run.font)
                run.font = run.font->withSize(run.font->pointSize() * size / style_.font.pointSize());
            scaled.append(run);
        }
        return textFitsWidth(scaled, s, width);
    };
    const CGFloat full = style_.font.pointSize();
    if (fits(full))
        return style_.font;
    CGFloat lo = full * minimumScaleFactor, hi = full;
    // When even the smallest allowed size is too wide, it is used anyway and the text is left to
    // the line break mode.
    if (!fits(lo))
        return style_.font.withSize(lo);
    // lo always fits and hi never does, so lo is the answer to return. Twelve halvings narrow a
    // range of 8 to 16 points to about 0.002 points.
    for (int i = 0; i < 12; ++i) {
        const CGFloat mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return style_.font.withSize(lo);
}

const std::vector<TextBlock>& UILabel::blocks(CGFloat width) const {
    // An empty cache differs from any width, so the first call after changed builds the blocks.
    // The returned reference holds only until changed runs or another width is asked for, since
    // both replace the contents.
    if (blocksWidth_ != width) {
        blocks_ = textBlocks(attributedText_, style_, width);
        blocksWidth_ = width;
    }
    return blocks_;
}

CGSize UILabel::size(const std::vector<TextBlock>& blocks) {
    // The widest block gives the width and the bottom edge of the last one the height; no blocks
    // give zero for both.
    CGSize size;
    for (const auto& block : blocks)
        size.width = std::max(size.width, block.frame.size.width);
    size.height = blocks.empty() ? 0 : blocks.back().frame.maxY();
    return size;
}

CGSize UILabel::intrinsicContentSize() const {
    return sizeThatFits({preferredMaxLayoutWidth, 0});
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    if (attributedText_.empty())
        return {0, 0};
    if (setsInBlocks(style_.numberOfLines))
        return UILabel::size(blocks(size.width));
    // A single line is measured with width 0 whatever width was offered, so its size does not
    // depend on the caller's limit.
    return measureText(attributedText_, style_, style_.numberOfLines == 1 ? 0 : size.width);
}

CGRect UILabel::textRectForBounds(const CGRect& b, int lines) const {
    TextStyle s = style_;
    s.numberOfLines = lines;
    s.font = fittedFont();
    const CGSize size = setsInBlocks(lines) ? UILabel::size(blocks(b.size.width))
                                            : measureText(attributedText_, s, b.size.width);
    const CGFloat h = std::min(size.height, b.size.height);
    // Centres the text vertically: 40 points of text in a height of 100 start 30 points down.
    // Taller text is first cut to the height of the bounds, which makes the offset 0 and keeps its
    // beginning visible.
    return {b.origin.x, b.origin.y + (b.size.height - h) / 2, b.size.width, h};
}

void UILabel::drawTextInRect(CGContext& context, const CGRect& rect) {
    if (setsInBlocks(style_.numberOfLines)) {
        TextStyle s = style_;
        if (isHighlighted && highlightedTextColor)
            s.color = *highlightedTextColor;
        // Only the blocks in what is being redrawn are laid out again.
        for (const auto& block : blocks(rect.size.width)) {
            // Block frames are relative to the top of the text, so the rectangle's origin is added
            // to place them.
            const CGRect blockRect{rect.origin.x, rect.origin.y + block.frame.minY(), rect.size.width,
                                   block.frame.size.height};
            // The negative inset enlarges the test area, so that a block whose glyphs reach beyond
            // its frame into the redrawn part is not skipped.
            if (context.mayDraw(blockRect.insetBy(-CALayer::drawingOverhang, -CALayer::drawingOverhang)))
                context.drawText(attributedText_.substring(block.start, block.length), s, blockRect);
        }
        return;
    }
    TextStyle s = style_;
    const UIFont fitted = fittedFont();
    NSAttributedString text = attributedText_;
    // Runs carrying their own font ignore the style's font, so they are rebuilt in the proportion
    // fittedFont measured with; otherwise the drawn text could be wider than the text that was
    // found to fit.
    if (fitted.pointSize() != style_.font.pointSize()) {
        text = {};
        for (auto run : attributedText_.runs()) {
            if (run.font)
                run.font =
                    run.font->withSize(run.font->pointSize() * fitted.pointSize() / style_.font.pointSize());
            text.append(run);
        }
    }
    s.font = fitted;
    if (isHighlighted && highlightedTextColor)
        s.color = *highlightedTextColor;
    context.drawText(text, s, rect);
}

void UILabel::draw(const CGRect&) {
    if (attributedText_.empty())
        return;
    const CGRect b = bounds();
    CGRect textRect = textRectForBounds(b, style_.numberOfLines);
    // Lines that do not fit the height are not drawn.
    textRect.size.height = std::max(textRect.size.height, 1.0);
    if (auto* context = UIGraphicsGetCurrentContext())
        drawTextInRect(*context, textRect);
}

} // namespace UIKit
