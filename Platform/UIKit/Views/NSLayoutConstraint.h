#pragma once

#include "UIKit/Views/Geometry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class UIView;

enum class NSLayoutAttribute {
    notAnAttribute,
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY
};

// first.attribute = multiplier × second.attribute + constant, solved exactly when laid out. Constraints
// of lower priority give way when they contradict ones of higher priority.
class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
public:
    static constexpr float required = 1000, defaultHigh = 750, defaultLow = 250;

    static std::shared_ptr<NSLayoutConstraint> make(UIView* first, NSLayoutAttribute firstAttribute,
                                                    UIView* second, NSLayoutAttribute secondAttribute,
                                                    CGFloat multiplier, CGFloat constant);
    static void activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    // The visual formats "H:|[view]|", "V:|-8-[view]-8-|", "H:[view(40)]" and the like, for one or
    // more views side by side.
    static std::vector<std::shared_ptr<NSLayoutConstraint>>
    constraintsWithVisualFormat(const std::string& format, const std::map<std::string, UIView*>& views,
                                const std::map<std::string, CGFloat>& metrics = {});

    UIView* firstItem() const { return first_; }
    UIView* secondItem() const { return second_; }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    CGFloat multiplier() const { return multiplier_; }
    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat constant);
    float priority = required;
    std::string identifier;

    bool isActive() const { return holder_ != nullptr; }
    void setActive(bool active);
    // The view that holds the constraint while active (the items' nearest common ancestor).
    UIView* holder() const { return holder_; }
    // Forgets the holder without touching it (the holder is going away).
    void detachFromHolder() { holder_ = nullptr; }
    bool involves(const UIView* view) const { return first_ == view || second_ == view; }

private:
    NSLayoutConstraint() = default;
    // Asks the superviews of the related views to lay out again.
    void markItemsForLayout();
    UIView* first_ = nullptr;
    UIView* second_ = nullptr;
    NSLayoutAttribute firstAttribute_ = NSLayoutAttribute::notAnAttribute;
    NSLayoutAttribute secondAttribute_ = NSLayoutAttribute::notAnAttribute;
    CGFloat multiplier_ = 1;
    CGFloat constant_ = 0;
    UIView* holder_ = nullptr;
};

using ConstraintRef = std::shared_ptr<NSLayoutConstraint>;

// One edge, centre or dimension of a view, to build constraints from.
class NSLayoutAnchor {
public:
    NSLayoutAnchor(UIView* view, NSLayoutAttribute attribute) : view_(view), attribute_(attribute) {}
    ConstraintRef constraintEqualTo(const NSLayoutAnchor& other, CGFloat constant = 0) const;
    ConstraintRef constraintEqualTo(const NSLayoutAnchor& other, CGFloat multiplier, CGFloat constant) const {
        return NSLayoutConstraint::make(view_, attribute_, other.view_, other.attribute_, multiplier,
                                        constant);
    }
    // Dimensions only: the dimension equals a constant.
    ConstraintRef constraintEqualToConstant(CGFloat constant) const;
    UIView* view() const { return view_; }
    NSLayoutAttribute attribute() const { return attribute_; }

private:
    UIView* view_;
    NSLayoutAttribute attribute_;
};

} // namespace UIKit
