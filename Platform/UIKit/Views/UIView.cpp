/*
 * Keeps a tree of views in step with a tree of layers, and runs layout, hit testing and coordinate
 * conversion over it. A parent owns its subviews through shared pointers, while superview and
 * window are plain back pointers that setSuperview and moveToWindow update as a view enters or
 * leaves. Changes mark a view as needing layout, and layoutIfNeeded later walks down the tree to
 * lay out the marked ones. Conversions between views go through the coordinates of the tree's
 * root.
 */
#include "UIKit/Views/UIView.h"

#include "UIKit/Events/UIGestureRecognizer.h"
#include "UIKit/Views/LayoutSolver.h"
#include "UIKit/Views/UIWindow.h"

#include <algorithm>

namespace UIKit {

UIView::UIView() : UIView(std::make_shared<CALayer>()) {}

UIView::UIView(const CGRect& frame) : UIView() {
    setFrame(frame);
}

UIView::UIView(std::shared_ptr<CALayer> layer) : layer_(std::move(layer)) {
    layer_->setDelegate(this);
}

// The layer, constraints, subviews and recognizers are shared and may outlive the view, so their
// raw pointers back to it are cleared here.
UIView::~UIView() {
    layer_->setDelegate(nullptr);
    for (auto& c : constraints_)
        c->detachFromHolder();
    for (auto& sub : subviews_)
        sub->superview_ = nullptr;
    for (auto& r : recognizers_)
        r->setView(nullptr);
}

void UIView::setFrame(const CGRect& frame) {
    const CGSize before = bounds().size;
    layer_->setFrame(frame);
    // Subviews are laid out within the bounds, so a mere move needs no layout. The bounds are read
    // again because the layer derives their size from the frame.
    if (bounds().size != before)
        setNeedsLayout();
}

void UIView::setBounds(const CGRect& bounds) {
    const CGSize before = this->bounds().size;
    layer_->setBounds(bounds);
    if (bounds.size != before)
        setNeedsLayout();
}

void UIView::setContentMode(UIViewContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

UIColor UIView::tintColor() const {
    for (const UIView* v = this; v; v = v->superview_) {
        if (v->tintColor_)
            return *v->tintColor_;
    }
    return UIColor::systemBlueColor();
}

void UIView::setTintColor(std::optional<UIColor> color) {
    tintColor_ = std::move(color);
    // A std::function, because a plain lambda cannot call itself by name. The walk stops at
    // subviews with a tint of their own: they and what lies below them do not inherit the change.
    std::function<void(UIView&)> notify = [&](UIView& v) {
        v.tintColorDidChange();
        v.setNeedsDisplay();
        for (auto& sub : v.subviews_) {
            if (!sub->tintColor_)
                notify(*sub);
        }
    };
    notify(*this);
}

// Searches depth first, starting with this view, so a match deep in an earlier subview wins over a
// later direct subview.
UIView* UIView::viewWithTag(int wanted) {
    if (tag == wanted)
        return this;
    for (auto& sub : subviews_) {
        if (auto* found = sub->viewWithTag(wanted))
            return found;
    }
    return nullptr;
}

void UIView::addSubview(std::shared_ptr<UIView> view) {
    insertSubview(std::move(view), subviews_.size());
}

void UIView::insertSubview(std::shared_ptr<UIView> view, std::size_t index) {
    // Inserting a view into itself or its own descendant would close a loop, and every walk along
    // superview_ would then run for ever.
    if (!view || view.get() == this || isDescendantOf(view.get()))
        return;
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const auto current = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index refers to the list before the erase, which moves later entries down by one. In
        // [A, B, C], moving A to index 2 becomes index 1 after the erase and gives [B, A, C].
        if (index > current)
            --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        placeSubviewLayer(index);
        return;
    }
    view->willMoveToSuperview(this);
    // A view has one superview at a time; leaving the old one also drops the constraints held
    // there that involve it.
    if (view->superview_)
        view->removeFromSuperview();
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    // The layer is placed before setSuperview, so the hooks that call triggers find view and layer
    // order already in agreement.
    placeSubviewLayer(index);
    view->setSuperview(this);
    didAddSubview(view.get());
    setNeedsLayout();
}

// Expects subviews_ to hold the view at index already. The position is taken from the next
// sibling's layer and not from the number, since extra sublayers shift the count: with layers [x,
// A, B], index 1 must land between A and B, not before A.
void UIView::placeSubviewLayer(std::size_t index) {
    // Layer order follows view order; the view's own extra sublayers stay where they are.
    const auto& view = subviews_[index];
    const CALayer* above = index + 1 < subviews_.size() ? &subviews_[index + 1]->layer() : nullptr;
    if (above) {
        layer_->insertSublayerBelow(view->layer_, above);
    } else {
        layer_->addSublayer(view->layer_);
    }
}

// A sibling that is not a subview here sends the view to the back; insertSubviewAbove puts it in
// front instead.
void UIView::insertSubviewBelow(std::shared_ptr<UIView> view, const UIView* sibling) {
    auto it =
        std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    insertSubview(std::move(view),
                  it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void UIView::insertSubviewAbove(std::shared_ptr<UIView> view, const UIView* sibling) {
    auto it =
        std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    insertSubview(std::move(view), it == subviews_.end()
                                       ? subviews_.size()
                                       : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void UIView::bringSubviewToFront(const UIView* view) {
    auto it =
        std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it != subviews_.end())
        insertSubview(*it, subviews_.size());
}

void UIView::sendSubviewToBack(const UIView* view) {
    auto it =
        std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it != subviews_.end())
        insertSubview(*it, 0);
}

void UIView::removeFromSuperview() {
    UIView* parent = superview_;
    if (!parent)
        return;
    // The parent's list may hold the last reference, and erasing it would destroy this object
    // halfway through the method.
    auto keepAlive = shared_from_this();
    willMoveToSuperview(nullptr);
    parent->willRemoveSubview(this);
    // A constraint is held by a common ancestor of its items, which can be far above the parent,
    // so the whole chain is cleaned while it can still be followed.
    for (UIView* ancestor = parent; ancestor; ancestor = ancestor->superview_) {
        ancestor->forgetConstraintsInvolvingSubtree(this);
    }
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    layer_->removeFromSuperlayer();
    // window() has to be read before setSuperview(nullptr), which clears it.
    if (UIWindow* leftWindow = window(); leftWindow && isScreenOverlay)
        leftWindow->screenOverlayLeft();
    setSuperview(nullptr);
    parent->setNeedsLayout();
}

// Drops constraints with either item in the subtree. Those held by views inside the subtree are
// untouched, so they survive a move to another parent.
void UIView::forgetConstraintsInvolvingSubtree(UIView* subtreeRoot) {
    std::erase_if(constraints_, [&](const ConstraintRef& c) {
        const bool inside = (c->firstItem() && c->firstItem()->isDescendantOf(subtreeRoot)) ||
                            (c->secondItem() && c->secondItem()->isDescendantOf(subtreeRoot));
        if (inside)
            c->detachFromHolder();
        return inside;
    });
}

void UIView::setSuperview(UIView* superview) {
    superview_ = superview;
    UIWindow* newWindow = superview ? superview->window() : nullptr;
    // The window is settled for the whole subtree before didMoveToSuperview runs, so that hook can
    // rely on window().
    moveToWindow(newWindow);
    didMoveToSuperview();
}

void UIView::moveToWindow(UIWindow* newWindow) {
    // Also ends the recursion early for subtrees that are already in the new window.
    if (window_ == newWindow)
        return;
    // Taken while window_ still names the old window; afterwards the old traits could no longer be
    // read.
    const UITraitCollection before = traitCollection();
    willMoveToWindow(newWindow);
    if (!newWindow)
        resignFirstResponder();
    window_ = newWindow;
    // Subviews move before didMoveToWindow, so the hook sees the whole subtree in its new window.
    for (auto& sub : subviews_)
        sub->moveToWindow(newWindow);
    didMoveToWindow();
    if (traitCollection() != before)
        traitCollectionDidChange(before);
}

bool UIView::isDescendantOf(const UIView* view) const {
    for (const UIView* v = this; v; v = v->superview_) {
        if (v == view)
            return true;
    }
    return false;
}

UIWindow* UIView::window() const {
    return window_;
}

UITraitCollection UIView::traitCollection() const {
    // The second test keeps a window that is its own window_ from calling itself without end. A
    // view outside any window reports default traits with a scale of 1.
    if (window_ && window_ != this)
        return window_->traitCollection();
    UITraitCollection traits;
    traits.displayScale = 1;
    return traits;
}

void UIView::propagateTraitChange(const UITraitCollection& previous) {
    traitCollectionDidChange(previous);
    setNeedsLayout();
    for (auto& sub : subviews_)
        sub->propagateTraitChange(previous);
}

void UIView::layoutSubviews() {
    LayoutSolver::layOutSubviews(*this);
}

void UIView::setNeedsLayout() {
    needsLayout_ = true;
    setNeedsDisplay();
}

// Visits every subview even when this view is unmarked, because setNeedsLayout does not mark
// ancestors.
void UIView::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the call, so a request made during layoutSubviews is kept for the next
        // pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // A copy, because laying out a subview may add or remove siblings, which would invalidate
    // iterators into subviews_.
    const auto children = subviews_;
    for (auto& sub : children)
        sub->layoutIfNeeded();
}

CGSize UIView::sizeThatFits(CGSize) const {
    const CGSize intrinsic = intrinsicContentSize();
    // A negative metric means the axis has no natural size, and the current one stays: an
    // intrinsic {20, -1} in bounds of 100 by 50 gives 20 by 50.
    return {intrinsic.width >= 0 ? intrinsic.width : bounds().size.width,
            intrinsic.height >= 0 ? intrinsic.height : bounds().size.height};
}

void UIView::sizeToFit() {
    CGRect f = frame();
    f.size = sizeThatFits(f.size);
    setFrame(f);
}

void UIView::invalidateIntrinsicContentSize() {
    setNeedsLayout();
    // The superview places this view by its intrinsic size, so its layout is out of date as well.
    if (superview_)
        superview_->setNeedsLayout();
}

void UIView::addConstraint(const ConstraintRef& constraint) {
    if (!constraint || std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end())
        return;
    constraints_.push_back(constraint);
    setNeedsLayout();
}

void UIView::addConstraints(const std::vector<ConstraintRef>& constraints) {
    // Goes through setActive, not addConstraint, so each constraint ends up with the common
    // ancestor of its items, which need not be this view.
    for (const auto& c : constraints)
        c->setActive(true);
}

void UIView::removeConstraint(const ConstraintRef& constraint) {
    std::erase(constraints_, constraint);
    setNeedsLayout();
}

// Positive insets point inwards on all four sides, hence the minus signs: with a right inset of 8
// in a view 100 wide, the trailing edge lies at 92.
std::vector<ConstraintRef> UIView::pinEdges(UIView& other, UIEdgeInsets insets) {
    translatesAutoresizingMaskIntoConstraints = false;
    std::vector<ConstraintRef> list{leadingAnchor().constraintEqualTo(other.leadingAnchor(), insets.left),
                                    trailingAnchor().constraintEqualTo(other.trailingAnchor(), -insets.right),
                                    topAnchor().constraintEqualTo(other.topAnchor(), insets.top),
                                    bottomAnchor().constraintEqualTo(other.bottomAnchor(), -insets.bottom)};
    NSLayoutConstraint::activate(list);
    return list;
}

void UIView::draw(const CGRect&) {}

void UIView::drawLayer(CALayer&, CGContext& context) {
    // Makes the context current for the duration of draw, where overrides fetch it with
    // UIGraphicsGetCurrentContext.
    UIGraphicsContextScope scope(context);
    draw(layer_->presented<CGRect>("bounds"));
}

UIView* UIView::hitTest(CGPoint point, const UIEvent* event) {
    // A view that fails here hides its entire subtree from touches, so a subview sticking out of
    // its parent's bounds is not hit on the outside part.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(point, event))
        return nullptr;
    // Later subviews lie in front, so the search runs backwards to find the topmost one first.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        if (auto* hit = sub->hitTest(sub->layer_->convertFromSuperlayer(point), event))
            return hit;
    }
    return this;
}

bool UIView::refusesTouch(const UIView& view, double time) {
    // A refusal set on an ancestor covers everything below it. It ends exactly at the stored time,
    // since only earlier times are refused.
    for (const UIView* v = &view; v; v = v->superview_)
        if (time < v->touchesRefusedUntil_)
            return true;
    return false;
}

bool UIView::pointInside(CGPoint point, const UIEvent*) const {
    return bounds().contains(point);
}

// Gathers the steps from the innermost view outwards and stops at the view without a superview,
// whose own transform is left out. With plain offsets, a view at (10, 10) in a parent at (5, 0)
// maps (1, 1) to (16, 11).
CGAffineTransform UIView::transformToRoot() const {
    CGAffineTransform t;
    for (const UIView* v = this; v->superview_; v = v->superview_) {
        t = t.concatenating(v->layer_->transformToSuperlayer());
    }
    return t;
}

// A null view stands for the root's coordinates. Both views have to belong to the same tree, or
// the two root points have nothing in common.
CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
    const CGPoint root = transformToRoot().apply(point);
    return view ? view->transformToRoot().inverted().apply(root) : root;
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const {
    const CGPoint root = view ? view->transformToRoot().apply(point) : point;
    return transformToRoot().inverted().apply(root);
}

CGRect UIView::convertRectToView(const CGRect& rect, const UIView* view) const {
    CGAffineTransform t = transformToRoot();
    if (view)
        t = t.concatenating(view->transformToRoot().inverted());
    return t.apply(rect);
}

void UIView::addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer) {
    if (!recognizer)
        return;
    // A recognizer serves one view at a time. Adding it again to this same view moves it to the
    // end of the list.
    if (auto* old = recognizer->view())
        old->removeGestureRecognizer(recognizer.get());
    recognizer->setView(this);
    recognizers_.push_back(std::move(recognizer));
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer* recognizer) {
    std::erase_if(recognizers_, [&](const auto& r) {
        if (r.get() != recognizer)
            return false;
        r->setView(nullptr);
        return true;
    });
}

bool UIView::gestureRecognizerShouldBegin(UIGestureRecognizer&) {
    return true;
}

UIResponder* UIView::nextResponder() const {
    // A view without a superview returns null here, which ends the chain unless a subclass
    // continues it.
    return superview_;
}

} // namespace UIKit
