/*
 * Scrolls by moving the origin of the view's bounds, driven by finger, wheel, arrow keys or code.
 * A drag follows the pan recogniser; on release a resting point is chosen, which the subclass hook
 * and then the delegate may change. A ticker then carries the offset there, either by free
 * deceleration or by an eased settling of fixed duration. One set of motion fields describes the
 * running motion, so starting another replaces it, and a new drag stops it.
 */
#include "UIKit/Lists/UIScrollView.h"

#include "Foundation/Clock.h"
#include "UIKit/Animation/CAMediaTimingFunction.h"
#include "UIKit/Events/UIPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {
constexpr double kSettleDuration = 0.3;
constexpr double kPageFlickSpeed = 300; // points per second that turn a page regardless of position
constexpr double kRestSpeed = 5;        // below this the deceleration stops
} // namespace

UIScrollView::UIScrollView()
    : pan_(std::make_shared<UIPanGestureRecognizer>()), ticker_([this](double now) { tick(now); }) {
    pan_->addTarget(this, [this](UIGestureRecognizer&) { handlePan(); });
    addGestureRecognizer(pan_);
    // Scrolled content reaches beyond the bounds, so it has to be clipped.
    setClipsToBounds(true);
}

UIScrollView::UIScrollView(const CGRect& frame) : UIScrollView() {
    setFrame(frame);
}

UIScrollView::~UIScrollView() {
    // The ticker's callback holds a raw pointer to this view, so it is stopped before the members
    // go.
    ticker_.invalidate();
}

void UIScrollView::setContentSize(CGSize size) {
    contentSize_ = size;
    setNeedsLayout();
}

// The pan recogniser's own flag stores this setting; wheel and arrow keys consult it too.
bool UIScrollView::isScrollEnabled() const {
    return pan_->isEnabled();
}
void UIScrollView::setScrollEnabled(bool enabled) {
    pan_->setEnabled(enabled);
}
bool UIScrollView::isTracking() const {
    return !pan_->trackedTouches().empty();
}

CGPoint UIScrollView::minimumContentOffset() const {
    return {-contentInset.left, -contentInset.top};
}

// Never below the minimum, so content smaller than the view has a range of a single point. Content
// 1000 high with insets of 20 above and 30 below in a view 400 high scrolls from -20 to 630;
// content 100 high stays at -20.
CGPoint UIScrollView::maximumContentOffset() const {
    const CGSize size = bounds().size;
    return {std::max(-contentInset.left, contentSize_.width + contentInset.right - size.width),
            std::max(-contentInset.top, contentSize_.height + contentInset.bottom - size.height)};
}

CGPoint UIScrollView::clamped(CGPoint p) const {
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

// With alwaysBounceHorizontal the axis can be dragged even when the content fits.
bool UIScrollView::canScrollX() const {
    return alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}
bool UIScrollView::canScrollY() const {
    return alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

// Does not clamp, since a drag may pull past the edges. An unchanged offset returns early, without
// a layout or a call to the delegate.
void UIScrollView::setContentOffset(CGPoint offset) {
    CGRect b = bounds();
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
    if (delegate)
        delegate->scrollViewDidScroll(*this);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    if (!animated) {
        // The running motion is stopped first, as its next tick would overwrite the offset set
        // here.
        motion_ = Motion::none;
        ticker_.invalidate();
        setContentOffset(offset);
        return;
    }
    startSettling(offset, kSettleDuration, false);
}

bool UIScrollView::scrollWheel(const UIScrollWheelEvent& wheel) {
    if (!isScrollEnabled() || dragging_ || (!canScrollX() && !canScrollY()))
        return UIView::scrollWheel(wheel);
    CGPoint delta = wheel.delta;
    // A plain vertical wheel also moves content that scrolls sideways only.
    if (!canScrollY() && delta.x == 0)
        delta = {delta.y, 0};
    if (isPagingEnabled) {
        // Small deltas add up until a whole notch is reached, and opposite ones cancel out. The
        // sum then restarts at zero, so one event turns one page at most.
        wheelTravel_ += canScrollX() ? delta.x : delta.y;
        if (std::fabs(wheelTravel_) < UIScrollWheelNotch)
            return true;
        const int step = wheelTravel_ > 0 ? 1 : -1;
        wheelTravel_ = 0;
        return turnPages(step) || UIView::scrollWheel(wheel);
    }
    // Where a running motion was heading is where the wheel goes on from.
    const CGPoint from = motion_ == Motion::settling ? motionTo_ : contentOffset();
    // If a settling towards 300 is at 120 and the wheel adds 40, the target is 340, not 160, as
    // long as the range allows it.
    const CGPoint target =
        clamped({canScrollX() ? from.x + delta.x : from.x, canScrollY() ? from.y + delta.y : from.y});
    if (target == contentOffset() && motion_ == Motion::none)
        return UIView::scrollWheel(wheel); // at its end: an enclosing scroll view may move
    setContentOffset(target, false);
    return true;
}

bool UIScrollView::pageWithArrowKey(const std::string& key) {
    if (!isPagingEnabled || !isScrollEnabled() || dragging_)
        return false;
    // Pages turn along one axis, and horizontal comes first when both can scroll.
    const bool across = canScrollX();
    if (key == (across ? UIKeyInput::rightArrow : UIKeyInput::downArrow))
        return turnPages(1);
    if (key == (across ? UIKeyInput::leftArrow : UIKeyInput::upArrow))
        return turnPages(-1);
    return false;
}

// Counts from where a settling motion is heading, so quick presses add up. Returns false when
// there is nowhere to go, which lets the caller pass the event on.
bool UIScrollView::turnPages(int step) {
    const bool across = canScrollX();
    const CGFloat page = across ? bounds().size.width : bounds().size.height;
    if (!(page > 0))
        return false;
    const CGPoint heading = motion_ == Motion::settling ? motionTo_ : contentOffset();
    const CGFloat at = across ? heading.x : heading.y;
    const CGFloat last = across ? maximumContentOffset().x : maximumContentOffset().y;
    // With pages of 320 and a heading of 650, the nearest page is 2, so a step of 1 gives 960; if
    // the last offset is 800, it stops there.
    const CGFloat target =
        std::clamp((std::round(at / page) + step) * page, CGFloat(0), std::max(CGFloat(0), last));
    if (target == at)
        return false;
    if (delegate)
        delegate->scrollViewWillBeginDecelerating(*this);
    decelerating_ = true;
    // Marked as coming from a drag, so that tick() ends it with scrollViewDidEndDecelerating, the
    // counterpart of the call above.
    startSettling(across ? CGPoint{target, heading.y} : CGPoint{heading.x, target}, kSettleDuration, true);
    return true;
}

void UIScrollView::handlePan() {
    using State = UIGestureRecognizerState;
    const State state = pan_->state();
    if (state == State::began) {
        motion_ = Motion::none;
        ticker_.invalidate();
        decelerating_ = false;
        dragging_ = true;
        // The changes that follow are measured from this offset and from a translation reset to
        // zero. Using the whole translation each time keeps the halved movement past an edge from
        // building up.
        dragStartOffset_ = contentOffset();
        pan_->setTranslation({0, 0}, this);
        if (delegate)
            delegate->scrollViewWillBeginDragging(*this);
        return;
    }
    if (state == State::changed) {
        const CGPoint t = pan_->translationInView(this);
        CGPoint wanted{canScrollX() ? dragStartOffset_.x - t.x : contentOffset().x,
                       canScrollY() ? dragStartOffset_.y - t.y : contentOffset().y};
        // With the edge at 0, a wanted offset of -40 becomes -20.
        const CGPoint inside = clamped(wanted);
        // Past the edges the content follows the finger at half speed (or not at all without bounce).
        wanted = bounces ? CGPoint{inside.x + (wanted.x - inside.x) / 2, inside.y + (wanted.y - inside.y) / 2}
                         : inside;
        setContentOffset(wanted);
        return;
    }
    if (state == State::ended || state == State::cancelled) {
        dragging_ = false;
        const CGPoint v = pan_->velocityInView(this);
        // Velocity of the content offset: opposite to the finger.
        CGPoint velocity{canScrollX() ? -v.x : 0, canScrollY() ? -v.y : 0};
        CGPoint target = contentOffset();
        if (isPagingEnabled) {
            const CGSize page = bounds().size;
            // Picks the page to rest on, at most one away from where the drag began. With pages of
            // 320, a drag from 320 released at 400 is still nearest to page 1 and goes back; at a
            // speed of 500 it goes on to page 2, offset 640. A page size of zero keeps the offset
            // and avoids a division by zero.
            const auto pageFor = [&](double offset, double pageSize, double speed, double start, double max) {
                if (pageSize <= 0)
                    return offset;
                const double startPage = std::round(start / pageSize);
                double index = std::round(offset / pageSize);
                if (speed > kPageFlickSpeed)
                    index = std::max(index, startPage + 1);
                if (speed < -kPageFlickSpeed)
                    index = std::min(index, startPage - 1);
                index = std::clamp(index, startPage - 1, startPage + 1);
                return std::clamp(index * pageSize, 0.0, std::max(0.0, max));
            };
            target = {
                pageFor(target.x, page.width, velocity.x, dragStartOffset_.x, maximumContentOffset().x),
                pageFor(target.y, page.height, velocity.y, dragStartOffset_.y, maximumContentOffset().y)};
        } else {
            // Where free deceleration comes to rest: v / k past the current offset.
            const double k = -std::log(decelerationRate) * 1000;
            // The rate is the share of speed kept per millisecond, and k turns it into a decay per
            // second. At a rate of 0.998, k is about 2, so 1000 points per second travel about 500
            // points.
            target = clamped({target.x + velocity.x / k, target.y + velocity.y / k});
        }
        // Kept so that a target changed by the hook or the delegate can be noticed below.
        const CGPoint proposed = target;
        willEndDragging(velocity, target);
        if (delegate)
            delegate->scrollViewWillEndDragging(*this, velocity, target);
        const bool moves = target != contentOffset();
        if (delegate)
            delegate->scrollViewDidEndDragging(*this, moves);
        if (!moves)
            return;
        if (delegate)
            delegate->scrollViewWillBeginDecelerating(*this);
        decelerating_ = true;
        // Free deceleration reaches just the point that the velocity itself leads to. Pages, a
        // changed target and a release past an edge need a motion towards a given point instead.
        if (isPagingEnabled || target != proposed || contentOffset() != clamped(contentOffset())) {
            startSettling(target, kSettleDuration, true);
        } else {
            startDeceleration(velocity);
        }
    }
}

void UIScrollView::startDeceleration(CGPoint velocity) {
    motion_ = Motion::decelerating;
    motionFromDrag_ = true;
    motionStart_ = Foundation::Clock::currentTime();
    motionFrom_ = contentOffset();
    velocity_ = velocity;
    ticker_.start();
}

// Takes the current offset as the starting point, so replacing a running motion causes no jump.
void UIScrollView::startSettling(CGPoint target, double duration, bool fromDrag) {
    motion_ = Motion::settling;
    motionFromDrag_ = fromDrag;
    motionStart_ = Foundation::Clock::currentTime();
    motionDuration_ = duration;
    motionFrom_ = contentOffset();
    motionTo_ = target;
    ticker_.start();
}

// Computes the offset from the time since the motion began rather than step by step, so late or
// uneven ticks do not alter the path.
void UIScrollView::tick(double now) {
    const double elapsed = now - motionStart_;
    bool done = false;
    if (motion_ == Motion::decelerating) {
        const double k = -std::log(decelerationRate) * 1000;
        const double decay = std::exp(-k * elapsed);
        // As decay falls towards 0, this nears the start plus velocity / k, the resting point
        // worked out at lift-off.
        const CGPoint free{motionFrom_.x + velocity_.x / k * (1 - decay),
                           motionFrom_.y + velocity_.y / k * (1 - decay)};
        const CGPoint offset = clamped(free);
        const double speed = std::hypot(velocity_.x, velocity_.y) * decay;
        // Besides low speed, reaching an edge on either axis ends the motion, as the clamped
        // offset then differs from the free one.
        done = speed < kRestSpeed || offset != free;
        setContentOffset(offset);
    } else if (motion_ == Motion::settling) {
        // A duration of zero goes straight to the target.
        const double t = motionDuration_ > 0 ? std::min(1.0, elapsed / motionDuration_) : 1.0;
        const double eased = CAMediaTimingFunction::easeOut().evaluate(t);
        setContentOffset({motionFrom_.x + (motionTo_.x - motionFrom_.x) * eased,
                          motionFrom_.y + (motionTo_.y - motionFrom_.y) * eased});
        done = t >= 1;
    } else {
        done = true;
    }
    if (!done)
        return;
    ticker_.invalidate();
    // The outcome is copied and the state cleared before the delegate is called, so that a motion
    // it starts from there is not wiped out afterwards.
    const Motion finished = motion_;
    motion_ = Motion::none;
    const bool fromDrag = motionFromDrag_;
    decelerating_ = false;
    if (finished != Motion::none && delegate) {
        if (fromDrag)
            delegate->scrollViewDidEndDecelerating(*this);
        else
            delegate->scrollViewDidEndScrollingAnimation(*this);
    }
}

} // namespace UIKit
