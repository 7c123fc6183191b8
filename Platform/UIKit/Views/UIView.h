#pragma once

#include "UIKit/Drawing/CGContext.h"
#include "UIKit/Views/CALayer.h"
#include "UIKit/Views/NSLayoutConstraint.h"
#include "UIKit/Views/UIResponder.h"
#include "UIKit/Views/UITraitCollection.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class UIGestureRecognizer;
class UIWindow;

enum class UIViewContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    redraw,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight
};

enum UIViewAnimationOptions : std::uint32_t {
    UIViewAnimationOptionNone = 0,
    UIViewAnimationOptionAllowUserInteraction = 1u << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1u << 2,
    UIViewAnimationOptionRepeat = 1u << 3,
    UIViewAnimationOptionAutoreverse = 1u << 4,
    UIViewAnimationOptionCurveEaseInOut = 0u << 16,
    UIViewAnimationOptionCurveEaseIn = 1u << 16,
    UIViewAnimationOptionCurveEaseOut = 2u << 16,
    UIViewAnimationOptionCurveLinear = 3u << 16,
};

inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

// A rectangle of the screen that draws itself and its subviews and handles touches in it. Views
// are owned through shared pointers: a superview keeps its subviews alive.
class UIView : public UIResponder, public CALayerDelegate, public std::enable_shared_from_this<UIView> {
public:
    UIView();
    explicit UIView(const CGRect& frame);
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // Geometry. The frame is in the superview's coordinates, the bounds in the view's own.
    CGRect frame() const { return layer_->frame(); }
    virtual void setFrame(const CGRect& frame);
    CGRect bounds() const { return layer_->bounds(); }
    virtual void setBounds(const CGRect& bounds);
    CGPoint center() const { return layer_->position(); }
    void setCenter(CGPoint center) { layer_->setPosition(center); }
    CGAffineTransform transform() const { return layer_->affineTransform(); }
    void setTransform(const CGAffineTransform& t) { layer_->setAffineTransform(t); }

    // Appearance.
    CGFloat alpha() const { return layer_->opacity(); }
    void setAlpha(CGFloat alpha) { layer_->setOpacity(alpha); }
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    UIColor backgroundColor() const { return layer_->backgroundColor(); }
    virtual void setBackgroundColor(const UIColor& color) { layer_->setBackgroundColor(color); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode);
    // The tint colour: the view's own, else its superview's, else the system blue.
    UIColor tintColor() const;
    void setTintColor(std::optional<UIColor> color);
    virtual void tintColorDidChange() {}
    CALayer& layer() const { return *layer_; }
    std::shared_ptr<CALayer> layerPointer() const { return layer_; }

    int tag = 0;
    UIView* viewWithTag(int tag);
    // What the view is or does, in a few words: shown while the pointer rests over it (or over a
    // subview of it that has none of its own). Empty: nothing of its own.
    std::string toolTip;

    // The view tree.
    UIView* superview() const { return superview_; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<UIView> view);
    void insertSubview(std::shared_ptr<UIView> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<UIView> view, const UIView* sibling);
    void insertSubviewAbove(std::shared_ptr<UIView> view, const UIView* sibling);
    void bringSubviewToFront(const UIView* view);
    void sendSubviewToBack(const UIView* view);
    void removeFromSuperview();
    bool isDescendantOf(const UIView* view) const;
    virtual UIWindow* window() const;
    std::shared_ptr<UIView> pointer() { return shared_from_this(); }

    // Hooks for subclasses, in the order the toolkit calls them.
    virtual void willMoveToSuperview(UIView* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView* /*subview*/) {}
    virtual void willRemoveSubview(UIView* /*subview*/) {}

    // Traits of the window the view is in (defaults when in none).
    virtual UITraitCollection traitCollection() const;
    virtual void traitCollectionDidChange(const UITraitCollection& /*previous*/) {}

    // Layout.
    virtual void layoutSubviews();
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    virtual CGSize intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    // How far the view's visible outline sits inside its frame on each side.
    virtual UIEdgeInsets alignmentRectInsets() const { return {}; }
    bool translatesAutoresizingMaskIntoConstraints = true;
    const std::vector<ConstraintRef>& constraints() const { return constraints_; }
    void addConstraint(const ConstraintRef& constraint);
    void addConstraints(const std::vector<ConstraintRef>& constraints);
    void removeConstraint(const ConstraintRef& constraint);
    NSLayoutAnchor leadingAnchor() { return {this, NSLayoutAttribute::leading}; }
    NSLayoutAnchor trailingAnchor() { return {this, NSLayoutAttribute::trailing}; }
    NSLayoutAnchor leftAnchor() { return {this, NSLayoutAttribute::left}; }
    NSLayoutAnchor rightAnchor() { return {this, NSLayoutAttribute::right}; }
    NSLayoutAnchor topAnchor() { return {this, NSLayoutAttribute::top}; }
    NSLayoutAnchor bottomAnchor() { return {this, NSLayoutAttribute::bottom}; }
    NSLayoutAnchor widthAnchor() { return {this, NSLayoutAttribute::width}; }
    NSLayoutAnchor heightAnchor() { return {this, NSLayoutAttribute::height}; }
    NSLayoutAnchor centerXAnchor() { return {this, NSLayoutAttribute::centerX}; }
    NSLayoutAnchor centerYAnchor() { return {this, NSLayoutAttribute::centerY}; }
    // Constraints making this view fill `other` edge to edge (inset by `insets`), activated.
    std::vector<ConstraintRef> pinEdges(UIView& other, UIEdgeInsets insets = {});

    // Drawing: override to draw the view's content in its bounds coordinates.
    virtual void draw(const CGRect& rect);
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }

    // Touches.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    virtual void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled = false;
    // A view laid over a screen while work runs on it (a dimmed layer under a spinner and a Cancel).
    // A screen presented while one is shown, or a moment after one left, takes no click at first
    // (UIViewController::present).
    bool isScreenOverlay = false;
    // Until `time` on the runtime clock, a touch that lands in this view, or in a view inside it,
    // goes nowhere.
    void refuseTouchesUntil(double time) { touchesRefusedUntil_ = time; }
    // Whether `view`, or a view around it, refuses a touch that begins at `time`.
    static bool refusesTouch(const UIView& view, double time);
    virtual UIView* hitTest(CGPoint point, const UIEvent* event);
    virtual bool pointInside(CGPoint point, const UIEvent* event) const;
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(const CGRect& rect, const UIView* view) const;
    // From this view's bounds to the window's (or the root's) coordinates.
    CGAffineTransform transformToRoot() const;

    void addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer);
    void removeGestureRecognizer(const UIGestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }
    // Asked before a recogniser over this view (its own or an ancestor's, for touches that started
    // here) begins; answering false makes it fail.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer);

    UIResponder* nextResponder() const override;
    // Paged content turns a page for an arrow key (UIKeyInput) that no responder took; returns
    // whether it did.
    virtual bool pageWithArrowKey(const std::string& /*key*/) { return false; }

    // Animation of the view's animatable properties (frame, bounds, centre, transform, alpha,
    // background colour) changed inside `animations`; the completion runs once when every animation
    // it started ends, with `finished` false if any was removed early.
    static void animate(double duration, double delay, std::uint32_t options,
                        const std::function<void()>& animations,
                        std::function<void(bool)> completion = nullptr);
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool)> completion = nullptr) {
        animate(duration, 0, UIViewAnimationOptionNone, animations, std::move(completion));
    }
    // A springy variant: the damping ratio (1: no overshoot) shapes the curve.
    static void animateWithSpring(double duration, double delay, double dampingRatio, double initialVelocity,
                                  std::uint32_t options, const std::function<void()>& animations,
                                  std::function<void(bool)> completion = nullptr);
    static void performWithoutAnimation(const std::function<void()>& actions);
    static bool areAnimationsEnabled();

    // CALayerDelegate
    void drawLayer(CALayer& layer, CGContext& context) override;
    std::optional<CABasicAnimation> actionForLayer(CALayer& layer, const std::string& key,
                                                   const CAValue& from) override;

protected:
    // For views drawn by a layer of their own kind (shape, gradient …).
    explicit UIView(std::shared_ptr<CALayer> layer);
    // Called on the window when one of its views' traits may have changed.
    void propagateTraitChange(const UITraitCollection& previous);
    void moveToWindow(UIWindow* window);
    UIWindow* window_ = nullptr;

private:
    void setSuperview(UIView* superview);
    void placeSubviewLayer(std::size_t index);
    void forgetConstraintsInvolvingSubtree(UIView* subtreeRoot);

    std::shared_ptr<CALayer> layer_;
    UIView* superview_ = nullptr;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    std::vector<ConstraintRef> constraints_;
    std::optional<UIColor> tintColor_;
    UIViewContentMode contentMode_ = UIViewContentMode::scaleToFill;
    bool needsLayout_ = true;
    bool userInteractionEnabled_ = true;
    double touchesRefusedUntil_ = std::numeric_limits<double>::lowest();
};

template <typename View, typename... Args> std::shared_ptr<View> make(Args&&... args) {
    return std::make_shared<View>(std::forward<Args>(args)...);
}

} // namespace UIKit
