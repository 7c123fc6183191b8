/*
 * Creates layout constraints, from anchors or from a visual format string, and attaches them to
 * the view hierarchy. A new constraint merely records its equation; setActive then finds the view
 * that must hold it, registers it there and marks the affected superviews for layout. holder_
 * links the two halves: it is set while the constraint is attached, and later changes of the
 * constant use it to decide whether layout is needed.
 */
#include "UIKit/Views/NSLayoutConstraint.h"

#include "UIKit/Views/UIView.h"

#include "Foundation/DecimalNumber.h"

#include <cctype>
#include <stdexcept>

namespace UIKit {

ConstraintRef NSLayoutConstraint::make(UIView* first, NSLayoutAttribute firstAttribute, UIView* second,
                                       NSLayoutAttribute secondAttribute, CGFloat multiplier,
                                       CGFloat constant) {
    // setActive calls shared_from_this(), which needs a shared_ptr to own the object already.
    auto c = std::shared_ptr<NSLayoutConstraint>(new NSLayoutConstraint);
    c->first_ = first;
    c->firstAttribute_ = firstAttribute;
    c->second_ = second;
    // Without a second item its attribute means nothing, so the one passed in is discarded.
    c->secondAttribute_ = second ? secondAttribute : NSLayoutAttribute::notAnAttribute;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

void NSLayoutConstraint::activate(const std::vector<ConstraintRef>& constraints) {
    for (const auto& c : constraints)
        c->setActive(true);
}

void NSLayoutConstraint::deactivate(const std::vector<ConstraintRef>& constraints) {
    for (const auto& c : constraints)
        c->setActive(false);
}

void NSLayoutConstraint::setConstant(CGFloat constant) {
    constant_ = constant;
    // An inactive constraint just stores the value; activation will request the layout.
    if (!holder_)
        return;
    // The frames it moves are set by their superviews' layouts, as on activation; a constraint on
    // one view's own size is held by that view, whose superview would otherwise not lay it out.
    holder_->setNeedsLayout();
    markItemsForLayout();
}

void NSLayoutConstraint::setActive(bool active) {
    if (active == isActive())
        return;
    if (!active) {
        // holder_ is copied and cleared first, so the constraint no longer points at the view
        // while removeConstraint runs.
        UIView* holder = holder_;
        holder_ = nullptr;
        holder->removeConstraint(shared_from_this());
        return;
    }
    // A constraint on one item is held by that item itself.
    UIView* holder = first_;
    if (second_) {
        holder = nullptr;
        // Climbs from first_ and stops at the nearest view that second_ descends from; for two
        // siblings that is their shared superview. Both views must therefore be in one hierarchy
        // before activation.
        for (UIView* a = first_; a && !holder; a = a->superview()) {
            if (second_->isDescendantOf(a))
                holder = a;
        }
    }
    // A null first_ also ends here, since it leaves no holder. The throw comes before holder_ is
    // set, so the constraint stays unattached.
    if (!holder) {
        throw std::logic_error("a constraint's items have no common ancestor");
    }
    holder_ = holder;
    holder->addConstraint(shared_from_this());
    markItemsForLayout();
}

// A view is positioned by its superview's layout, and the holder may sit several levels above that
// superview, so both items' superviews are marked. A root view has none and is skipped.
void NSLayoutConstraint::markItemsForLayout() {
    if (first_ && first_->superview())
        first_->superview()->setNeedsLayout();
    if (second_ && second_->superview())
        second_->superview()->setNeedsLayout();
}

ConstraintRef NSLayoutAnchor::constraintEqualTo(const NSLayoutAnchor& other, CGFloat constant) const {
    return NSLayoutConstraint::make(view_, attribute_, other.view_, other.attribute_, 1, constant);
}

ConstraintRef NSLayoutAnchor::constraintEqualToConstant(CGFloat constant) const {
    // With no second item the equation reduces to attribute = constant, and the multiplier of 0
    // has nothing to scale.
    return NSLayoutConstraint::make(view_, attribute_, nullptr, NSLayoutAttribute::notAnAttribute, 0,
                                    constant);
}

// Scans the format once from left to right, carrying the last view and the pending gap between
// tokens. "|-[a(40)]-12-[b]|" yields, in order, a.leading = superview.leading + 8, a.width = 40,
// b.leading = a.trailing + 12 and superview.trailing = b.trailing. The results are returned
// without being activated, and the views must already have a superview where '|' is used.
std::vector<ConstraintRef>
NSLayoutConstraint::constraintsWithVisualFormat(const std::string& format,
                                                const std::map<std::string, UIView*>& views,
                                                const std::map<std::string, CGFloat>& metrics) {
    using A = NSLayoutAttribute;
    std::size_t pos = 0;
    bool vertical = false;
    if (format.rfind("V:", 0) == 0)
        vertical = true, pos = 2;
    else if (format.rfind("H:", 0) == 0)
        pos = 2;
    const A leading = vertical ? A::top : A::leading, trailing = vertical ? A::bottom : A::trailing;
    const A size = vertical ? A::height : A::width;
    const auto fail = [&] { return std::invalid_argument("unsupported visual format: " + format); };
    // Metrics are looked up first, so a metric name takes precedence over reading the token as a
    // number.
    const auto number = [&](const std::string& token) -> CGFloat {
        if (auto it = metrics.find(token); it != metrics.end())
            return it->second;
        if (const auto value = Foundation::decimalNumber<double>(token))
            return *value;
        throw fail();
    };

    std::vector<ConstraintRef> out;
    UIView* previous = nullptr; // the last view seen
    bool previousIsSuperview = false;
    std::optional<CGFloat> gap; // spacing since it
    const auto connect = [&](UIView* next, bool nextIsSuperview) {
        // No dash since the last item means the two edges touch.
        const CGFloat spacing = gap.value_or(0);
        if (previousIsSuperview) {
            out.push_back(make(next, leading, next->superview(), leading, 1, spacing));
        } else if (nextIsSuperview) {
            // The superview's edge comes first here, so that a positive spacing still pushes the
            // view inwards.
            out.push_back(make(previous->superview(), trailing, previous, trailing, 1, spacing));
        } else if (previous) {
            out.push_back(make(next, leading, previous, trailing, 1, spacing));
        }
        gap.reset();
    };
    while (pos < format.size()) {
        const char ch = format[pos];
        if (ch == '|') {
            // A bar after a view is the closing edge; before the first view it is just remembered
            // until that view arrives.
            if (previous)
                connect(nullptr, true);
            else
                previousIsSuperview = true;
            ++pos;
        } else if (ch == '-') {
            const auto end = format.find('-', pos + 1);
            const auto bracket = format.find_first_of("[|", pos + 1);
            // A second dash before the next bracket or bar encloses an explicit gap, as in "-12-";
            // otherwise the dash stands alone and means 8.
            if (end != std::string::npos && end < bracket) {
                gap = number(format.substr(pos + 1, end - pos - 1));
                pos = end + 1;
            } else {
                gap = 8;
                ++pos;
            }
        } else if (ch == '[') {
            const auto close = format.find(']', pos);
            if (close == std::string::npos)
                throw fail();
            std::string inside = format.substr(pos + 1, close - pos - 1);
            std::string name = inside, sizeSpec;
            if (auto paren = inside.find('('); paren != std::string::npos) {
                name = inside.substr(0, paren);
                sizeSpec = inside.substr(paren + 1, inside.find(')') - paren - 1);
            }
            auto it = views.find(name);
            if (it == views.end() || !it->second)
                throw fail();
            UIView* view = it->second;
            // The very first view without a leading bar has nothing to attach to, so its position
            // is left open.
            if (previousIsSuperview || previous)
                connect(view, false);
            if (!sizeSpec.empty()) {
                // "(40)" and "(==40)" give the same fixed size.
                if (sizeSpec.rfind("==", 0) == 0)
                    sizeSpec = sizeSpec.substr(2);
                out.push_back(make(view, size, nullptr, A::notAnAttribute, 0, number(sizeSpec)));
            }
            previous = view;
            previousIsSuperview = false;
            pos = close + 1;
        } else if (std::isspace(static_cast<unsigned char>(ch))) {
            ++pos;
        } else {
            throw fail();
        }
    }
    return out;
}

} // namespace UIKit
