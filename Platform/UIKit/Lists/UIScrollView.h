#pragma once

#include "UIKit/Animation/CADisplayLink.h"
#include "UIKit/Views/UIView.h"

namespace UIKit {

class UIPanGestureRecognizer;
class UIScrollView;

class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView&) {}
    virtual void scrollViewWillBeginDragging(UIScrollView&) {}
    // `targetContentOffset` is where the scroll will come to rest; the delegate may move it.
    virtual void scrollViewWillEndDragging(UIScrollView&, CGPoint /*velocity*/,
                                           CGPoint& /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(UIScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) {}
};

// Shows a window onto content larger than itself: dragging moves the content offset (its bounds
// origin); on release it decelerates, or settles on a page, on the runtime clock. The wheel scrolls
// it (a vertical wheel scrolls a view that moves only across); paged, the wheel and the arrow keys
// turn one page a notch or a press, ending as a drag's settling does.
class UIScrollView : public UIView {
public:
    UIScrollView();
    explicit UIScrollView(const CGRect& frame);
    ~UIScrollView() override;

    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size);
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    void setContentOffset(CGPoint offset, bool animated);
    UIEdgeInsets contentInset;
    bool isPagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool isScrollEnabled() const;
    void setScrollEnabled(bool enabled);
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    // Fraction of speed kept per millisecond while decelerating.
    double decelerationRate = 0.998;
    UIScrollViewDelegate* delegate = nullptr;

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isTracking() const;
    UIPanGestureRecognizer& panGestureRecognizer() const { return *pan_; }

    // Offsets the content may rest at.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    bool scrollWheel(const UIScrollWheelEvent& wheel) override;
    bool pageWithArrowKey(const std::string& key) override;

protected:
    // Subclasses may move where a drag's motion comes to rest (before the delegate is asked).
    virtual void willEndDragging(CGPoint /*velocity*/, CGPoint& /*targetContentOffset*/) {}

private:
    void handlePan();
    void startDeceleration(CGPoint velocity);
    void startSettling(CGPoint target, double duration, bool fromDrag);
    void tick(double now);
    CGPoint clamped(CGPoint offset) const;
    bool canScrollX() const;
    bool canScrollY() const;
    // Turns `step` pages along the paged axis; false when already at that end.
    bool turnPages(int step);

    CGSize contentSize_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    CADisplayLink ticker_;
    bool dragging_ = false;
    bool decelerating_ = false;
    CGPoint dragStartOffset_;
    // The motion under way after a drag or an animated offset change.
    enum class Motion { none, decelerating, settling };
    Motion motion_ = Motion::none;
    bool motionFromDrag_ = false;
    double motionStart_ = 0;
    double motionDuration_ = 0;
    CGPoint motionFrom_, motionTo_, velocity_;
    CGFloat wheelTravel_ = 0; // wheel motion not yet turned into a page
};

} // namespace UIKit
