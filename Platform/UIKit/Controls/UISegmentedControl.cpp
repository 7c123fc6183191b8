/*
 * Lays out titles in segments of equal width and keeps the index of the selected one, or
 * noSegment. Touches, acted on at release, and the arrow keys both go through select, which sends
 * value-changed; the public setters change the selection without an event. Segment widths are
 * worked out from the bounds in both segmentAt and draw, and the two must agree for a touch to hit
 * what is shown.
 */
#include "UIKit/Controls/UISegmentedControl.h"

#include <algorithm>

namespace UIKit {

UISegmentedControl::UISegmentedControl(std::vector<std::string> items) : items_(std::move(items)) {
    setFrame({{0, 0}, intrinsicContentSize()});
}

void UISegmentedControl::insertSegment(const std::string& title, int index) {
    index = std::clamp(index, 0, numberOfSegments());
    items_.insert(items_.begin() + index, title);
    // Keeps the same title selected: with segment 1 selected, an insert at 0 moves the selection
    // to 2. noSegment is below any clamped index, so it stays.
    if (selected_ >= index)
        ++selected_;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UISegmentedControl::removeAllSegments() {
    items_.clear();
    selected_ = noSegment;
    setNeedsDisplay();
}

void UISegmentedControl::setTitle(const std::string& title, int segment) {
    if (segment >= 0 && segment < numberOfSegments())
        items_[static_cast<std::size_t>(segment)] = title;
    setNeedsDisplay();
}

std::string UISegmentedControl::titleForSegment(int segment) const {
    return segment >= 0 && segment < numberOfSegments() ? items_[static_cast<std::size_t>(segment)]
                                                        : std::string();
}

void UISegmentedControl::setSelectedSegmentIndex(int index) {
    selected_ = index >= 0 && index < numberOfSegments() ? index : noSegment;
    setNeedsDisplay();
}

CGSize UISegmentedControl::intrinsicContentSize() const {
    CGFloat widest = 0;
    TextStyle style;
    style.font = font;
    for (const auto& item : items_)
        widest = std::max(widest, measureText(NSAttributedString(item), style).width);
    // Every segment is as wide as the widest title plus 24: a widest title of 40 in 3 segments
    // gives 192. An empty control is sized as one segment.
    return {(widest + 24) * static_cast<CGFloat>(std::max<std::size_t>(items_.size(), 1)), 32};
}

int UISegmentedControl::segmentAt(CGPoint p) const {
    if (items_.empty() || !bounds().contains(p))
        return noSegment;
    const CGFloat w = bounds().size.width / static_cast<CGFloat>(items_.size());
    // The clamp covers rounding at the right edge, where the division could give the segment count
    // itself.
    return std::clamp(static_cast<int>((p.x - bounds().minX()) / w), 0, numberOfSegments() - 1);
}

void UISegmentedControl::endTracking(const UITouch* touch, const UIEvent*) {
    if (!touch)
        return;
    // A release outside the bounds gives noSegment, which select ignores, so the selection stays.
    select(segmentAt(touch->locationInView(this)));
}

bool UISegmentedControl::pressWithKey(const std::string& key) {
    if (key != UIKeyInput::leftArrow && key != UIKeyInput::rightArrow)
        return false;
    const int step = key == UIKeyInput::leftArrow ? -1 : 1;
    // With nothing selected either arrow picks the first segment. At the ends the clamp gives the
    // same index, so no event is sent, though the key still counts as taken.
    select(selected_ == noSegment ? 0 : std::clamp(selected_ + step, 0, numberOfSegments() - 1));
    return true;
}

void UISegmentedControl::select(int segment) {
    if (segment != noSegment && segment < numberOfSegments() && segment != selected_) {
        // Stored before the event goes out, so that targets read the new index.
        selected_ = segment;
        setNeedsDisplay();
        sendActions(UIControlEventValueChanged);
    }
}

void UISegmentedControl::draw(const CGRect&) {
    auto* c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGRect b = bounds();
    c->setFillColor(UIColor::hex(0x767680, 0.12));
    c->addPath(UIBezierPath::roundedRect(b, 8).cgPath());
    c->fillPath();
    if (items_.empty())
        return;
    const CGFloat w = b.size.width / static_cast<CGFloat>(items_.size());
    TextStyle style;
    style.font = font;
    style.alignment = NSTextAlignment::center;
    for (int i = 0; i < numberOfSegments(); ++i) {
        const CGRect segment{b.minX() + w * i, b.minY(), w, b.size.height};
        if (i == selected_) {
            c->setFillColor(selectedSegmentTintColor.value_or(UIColor::whiteColor()));
            c->addPath(UIBezierPath::roundedRect(segment.insetBy(2, 2), 6.5).cgPath());
            c->fillPath();
        } else if (i > 0 && i - 1 != selected_) {
            c->setFillColor(UIColor::hex(0x8e8e93, 0.3));
            c->fill({segment.minX() - 0.5, segment.minY() + 7, 1, segment.size.height - 14});
        }
        const NSAttributedString title(items_[static_cast<std::size_t>(i)]);
        const CGFloat h = font.lineHeight();
        c->drawText(title, style, {segment.minX() + 4, segment.midY() - h / 2, segment.size.width - 8, h});
    }
}

} // namespace UIKit
