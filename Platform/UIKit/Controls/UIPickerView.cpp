/*
 * Shows columns of rows that turn by drag, tap, mouse wheel or selectRow. Each column has a row
 * count, a selected row and a fractional position, held in vectors of equal length that
 * reloadAllComponents fills from the data source. A drag writes the position directly; its end,
 * like the other inputs, goes through settle, which records the new selection at once and lets the
 * display link ease the position towards it in step. Drawing and hit testing work from the
 * position, so they match what is on screen during a turn.
 */
#include "UIKit/Controls/UIPickerView.h"

#include "UIKit/Animation/CADisplayLink.h"
#include "UIKit/Animation/CAMediaTimingFunction.h"
#include "UIKit/Drawing/CGContext.h"
#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Events/UIPanGestureRecognizer.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Text/NSAttributedString.h"
#include "UIKit/Views/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

UIPickerView::UIPickerView() {
    setup();
}

UIPickerView::UIPickerView(const CGRect& frame) : UIView(frame) {
    setup();
}

// Defined here because the header only declares CADisplayLink, and unique_ptr needs the complete
// type to delete it.
UIPickerView::~UIPickerView() = default;

void UIPickerView::setup() {
    setClipsToBounds(true);
    addGestureRecognizer(std::make_shared<UIPanGestureRecognizer>(
        [this](UIGestureRecognizer& g) { handlePan(static_cast<UIPanGestureRecognizer&>(g)); }));
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& g) { handleTap(g.locationInView(this)); }));
    displayLink_ = std::make_unique<CADisplayLink>([this](double timestamp) { step(timestamp); });
}

void UIPickerView::reloadAllComponents() {
    const int components = dataSource ? std::max(0, dataSource->numberOfComponents(*this)) : 0;
    rows_.assign(static_cast<size_t>(components), 0);
    // Resizing keeps the selections of columns that remain and starts new ones at row 0; rows_ was
    // refilled from scratch.
    selected_.resize(rows_.size(), 0);
    positions_.resize(rows_.size(), 0);
    // Turns under way are dropped, since their component and row may no longer exist; the
    // positions jump to the selections below.
    settling_.clear();
    displayLink_->invalidate();
    for (int c = 0; c < components; ++c) {
        const auto i = static_cast<size_t>(c);
        rows_[i] = std::max(0, dataSource->numberOfRows(*this, c));
        // An empty column must skip the clamp, whose upper bound would be -1, below its lower one.
        selected_[i] = rows_[i] == 0 ? 0 : std::clamp(selected_[i], 0, rows_[i] - 1);
        positions_[i] = selected_[i];
    }
    setNeedsDisplay();
}

int UIPickerView::numberOfRows(int component) const {
    return component >= 0 && component < numberOfComponents() ? rows_[static_cast<size_t>(component)] : 0;
}

int UIPickerView::selectedRow(int component) const {
    return numberOfRows(component) > 0 ? selected_[static_cast<size_t>(component)] : -1;
}

double UIPickerView::position(int component) const {
    return component >= 0 && component < numberOfComponents() ? positions_[static_cast<size_t>(component)]
                                                              : 0;
}

void UIPickerView::selectRow(int row, int component, bool animated) {
    // Loads the rows on first use, so a row can be selected before anyone calls
    // reloadAllComponents.
    if (rows_.empty() && dataSource)
        reloadAllComponents();
    if (numberOfRows(component) == 0)
        return;
    settle(component, std::clamp(row, 0, numberOfRows(component) - 1), animated, false);
}

CGRect UIPickerView::componentFrame(int component) const {
    const CGRect b = bounds();
    const CGFloat width = b.size.width / std::max(1, numberOfComponents());
    return {b.minX() + width * component, b.minY(), width, b.size.height};
}

int UIPickerView::componentAt(CGPoint point) const {
    for (int c = 0; c < numberOfComponents(); ++c)
        if (componentFrame(c).contains(point))
            return c;
    return -1;
}

// The row at the current position is centred vertically. At position 2.5 with 34-point rows, row 3
// sits 17 points below the middle.
CGRect UIPickerView::rectForRow(int row, int component) const {
    const CGRect column = componentFrame(component);
    const CGFloat top =
        column.midY() - rowHeight / 2 + static_cast<CGFloat>(row - position(component)) * rowHeight;
    return {column.minX(), top, column.size.width, rowHeight};
}

void UIPickerView::handlePan(UIPanGestureRecognizer& pan) {
    switch (pan.state()) {
    case UIGestureRecognizerState::began:
        dragged_ = componentAt(pan.locationInView(this));
        if (dragged_ < 0 || numberOfRows(dragged_) == 0) {
            dragged_ = -1;
            return;
        }
        // Stops a turn still running in this column, or step would go on overwriting the position
        // the finger sets.
        std::erase_if(settling_, [this](const Settling& s) { return s.component == dragged_; });
        dragStart_ = position(dragged_);
        break;
    case UIGestureRecognizerState::changed: {
        if (dragged_ < 0)
            return;
        // Measured from the start of the drag, not from the last event. Dragging up 68 points from
        // row 3 gives 3 + 68 / 34 = 5.
        const double moved = dragStart_ - pan.translationInView(this).y / rowHeight;
        // The wheel can be pulled half a row past either end; the clamp at the end of the drag
        // brings it back to a real row.
        positions_[static_cast<size_t>(dragged_)] = std::clamp(moved, -0.5, numberOfRows(dragged_) - 0.5);
        setNeedsDisplay();
        break;
    }
    case UIGestureRecognizerState::ended:
    case UIGestureRecognizerState::cancelled: {
        if (dragged_ < 0)
            return;
        // A flick carries the wheel on for a tenth of a second's worth of its speed.
        const double carried = position(dragged_) - pan.velocityInView(this).y / rowHeight * 0.1;
        // At 34 points a row, an upward flick of 680 points a second adds 680 / 34 * 0.1 = 2 rows
        // before rounding.
        const int row = std::clamp(static_cast<int>(std::lround(carried)), 0, numberOfRows(dragged_) - 1);
        settle(dragged_, row, true, true);
        dragged_ = -1;
        break;
    }
    default:
        break;
    }
}

void UIPickerView::handleTap(CGPoint point) {
    const int component = componentAt(point);
    if (component < 0 || numberOfRows(component) == 0)
        return;
    const CGRect column = componentFrame(component);
    // Distance from the middle in rows. With row 2 at rest, a tap 40 points below the middle gives
    // 2 + 1.18, which rounds to row 3; taps past the first or last row do nothing.
    const double offset = (point.y - column.midY()) / rowHeight;
    const int row = static_cast<int>(std::lround(position(component) + offset));
    if (row < 0 || row >= numberOfRows(component))
        return;
    settle(component, row, true, true);
}

bool UIPickerView::scrollWheel(const UIScrollWheelEvent& wheel) {
    const int component = componentAt(convertPointFromView(wheel.location, window()));
    if (component < 0 || numberOfRows(component) == 0 || dragged_ >= 0)
        return UIView::scrollWheel(wheel);
    // Small deltas add up until they make a notch, and are reported as handled meanwhile. The
    // total then restarts at zero, so one event turns the wheel by at most one row.
    wheelTravel_ += wheel.delta.y;
    if (std::fabs(wheelTravel_) < UIScrollWheelNotch)
        return true;
    const int step = wheelTravel_ > 0 ? 1 : -1;
    wheelTravel_ = 0;
    // Steps from the selection rather than the position, so quick notches add up while the wheel
    // is still turning.
    const int row =
        std::clamp(selected_[static_cast<size_t>(component)] + step, 0, numberOfRows(component) - 1);
    settle(component, row, true, true);
    return true;
}

// The row must already be within the column's range. A new turn replaces any earlier one for the
// same column, and selectedRow reports the target before the wheel arrives there. The delegate
// hears at once if there is nothing to animate, otherwise when step finishes the turn.
void UIPickerView::settle(int component, int row, bool animated, bool byUser) {
    const auto i = static_cast<size_t>(component);
    std::erase_if(settling_, [component](const Settling& s) { return s.component == component; });
    const bool changed = selected_[i] != row;
    selected_[i] = row;
    if (!animated || positions_[i] == row) {
        positions_[i] = row;
        setNeedsDisplay();
        if (byUser && changed && delegate)
            delegate->didSelectRow(*this, row, component);
        return;
    }
    settling_.push_back({component, row, positions_[i], -1, byUser && changed});
    if (!displayLink_->isRunning())
        displayLink_->start();
}

// Runs once per frame for all turning columns, easing each from where it started to its target
// row.
void UIPickerView::step(double timestamp) {
    std::vector<Settling> finished;
    for (auto& s : settling_) {
        // Timed from the frame before the first one it is drawn in.
        if (s.start < 0)
            s.start = timestamp - CADisplayLink::frameDuration;
        const double t = std::min(1.0, (timestamp - s.start) / settleDuration);
        const double eased = CAMediaTimingFunction::easeOut().evaluate(t);
        positions_[static_cast<size_t>(s.component)] = s.from + (s.row - s.from) * eased;
        if (t >= 1)
            finished.push_back(s);
    }
    std::erase_if(settling_,
                  [timestamp](const Settling& s) { return timestamp - s.start >= settleDuration; });
    // With nothing left to turn the link stops; settle starts it again when needed.
    if (settling_.empty())
        displayLink_->invalidate();
    setNeedsDisplay();
    // Delegates are called last and from a copy, because didSelectRow may call selectRow, which
    // changes settling_.
    for (const auto& s : finished)
        if (s.byUser && delegate)
            delegate->didSelectRow(*this, s.row, s.component);
}

CGSize UIPickerView::intrinsicContentSize() const {
    return {320, 216};
}

void UIPickerView::draw(const CGRect&) {
    auto* c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGRect b = bounds();
    const CGRect band{b.minX() + 8, b.midY() - rowHeight / 2, b.size.width - 16, rowHeight};
    c->setFillColor(selectionColor);
    c->addPath(UIBezierPath::roundedRect(band, 8).cgPath());
    c->fillPath();
    if (!delegate)
        return;

    TextStyle style;
    style.font = font;
    style.alignment = NSTextAlignment::center;
    // Rows to draw on each side of the centre, with one spare for a wheel between rows: a height
    // of 216 with 34-point rows gives 4 + 1 = 5.
    const int reach = static_cast<int>(std::ceil(b.size.height / rowHeight / 2)) + 1;
    const CGFloat lineHeight = font.lineHeight();
    for (int component = 0; component < numberOfComponents(); ++component) {
        const double position = this->position(component);
        const int centre = static_cast<int>(std::lround(position));
        for (int row = std::max(0, centre - reach);
             row <= std::min(numberOfRows(component) - 1, centre + reach); ++row) {
            // Opacity falls by 0.3 per row from the middle and stops at 0.15: one row away gets
            // 0.7, two rows 0.4, three rows 0.15.
            const double distance = std::fabs(row - position);
            style.color =
                textColor.withAlphaComponent(textColor.alpha() * std::max(0.15, 1 - 0.3 * distance));
            const CGRect rect = rectForRow(row, component);
            c->drawText(NSAttributedString(delegate->titleForRow(*this, row, component)), style,
                        {rect.minX() + 8, rect.midY() - lineHeight / 2, rect.size.width - 16, lineHeight});
        }
    }
}

} // namespace UIKit
