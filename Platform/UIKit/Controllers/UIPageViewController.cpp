/*
 * Keeps one child page in view and moves to another by code, wheel, arrow key or pan. Wheel and
 * key turns ask the data source for a neighbour and go through setViewControllers; a pan embeds
 * the neighbour itself, moves both pages with the finger, and on release either joins the same
 * slide or glides back. The flag turning_ marks a running animation and incoming_ a neighbour
 * being dragged; while either is set, new turns are refused. The shown page is replaced before its
 * animation starts, and the old page stays a child until the animation ends.
 */
#include "UIKit/Controllers/UIPageViewController.h"

#include "UIKit/Events/UIPanGestureRecognizer.h"

#include <cmath>

namespace UIKit {

namespace {
// A flick this fast (points per second) turns the page however short the drag.
constexpr double flickVelocity = 300;

// Sends the appearance callbacks in interleaved order: leaving will disappear, arriving will
// appear, leaving did disappear, arriving did appear. With the parent off screen nothing is sent,
// because the parent's own transition later passes through to the pages that are its children by
// then.
void settle(UIViewController* leaving, UIViewController& arriving, bool parentVisible) {
    if (!parentVisible)
        return;
    if (leaving)
        leaving->beginAppearanceTransition(false, true);
    arriving.beginAppearanceTransition(true, true);
    if (leaving)
        leaving->endAppearanceTransition();
    arriving.endAppearanceTransition();
}
} // namespace

UIPageViewController::UIPageViewController() : pageControl_(std::make_shared<UIPageControl>()) {}

UIPageViewController::~UIPageViewController() = default;

void UIPageViewController::loadView() {
    // The base must create the view first: view() calls loadView while there is none, so using it
    // earlier would recurse.
    UIViewController::loadView();
    view().setClipsToBounds(true);
    pageControl_->setHidden(true);
    view().addSubview(pageControl_);
    // The controller owns pan_, which owns this closure, so a strong capture would form a cycle
    // and neither would be freed.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    pan_ = std::make_shared<UIPanGestureRecognizer>([weakSelf](UIGestureRecognizer& recognizer) {
        if (auto self = std::static_pointer_cast<UIPageViewController>(weakSelf.lock())) {
            self->handlePan(static_cast<UIPanGestureRecognizer&>(recognizer));
        }
    });
    view().addGestureRecognizer(pan_);
}

// The area left for a page: with the control showing, a view 400 high gives 400 - 37 = 363, and
// one shorter than 37 gives 0 rather than a negative height. The const_cast is needed because
// view() may load the view.
CGRect UIPageViewController::pageFrame() const {
    auto b = const_cast<UIPageViewController*>(this)->view().bounds();
    if (!pageControl_->isHidden())
        b.size.height = std::max<CGFloat>(0, b.size.height - pageControlHeight);
    return {0, 0, b.size.width, b.size.height};
}

void UIPageViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    const auto b = view().bounds();
    pageControl_->setFrame({0, b.size.height - pageControlHeight, b.size.width, pageControlHeight});
    // During a drag or an animation the page's frame belongs to that movement; a layout pass
    // resetting it would make the page jump.
    if (!turning_ && !incoming_ && !shown_.empty())
        shown_.front()->view().setFrame(pageFrame());
}

// Showing or hiding the control changes what pageFrame() returns, so callers run this before they
// compute frames for a turn.
void UIPageViewController::updatePageControl() {
    const int count = dataSource ? dataSource->presentationCount(*this) : 0;
    pageControl_->setHidden(count <= 0);
    if (count <= 0)
        return;
    pageControl_->setNumberOfPages(count);
    pageControl_->setCurrentPage(dataSource->presentationIndex(*this));
}

void UIPageViewController::embed(const std::shared_ptr<UIViewController>& page, const CGRect& frame) {
    addChild(page);
    page->view().setFrame(frame);
    view().insertSubviewBelow(page->viewPointer(), pageControl_.get());
    // Only this half of the pair is sent here, as addChild has already called willMoveToParent.
    page->didMoveToParent(this);
}

// The mirror of embed: removeFromParent sends didMoveToParent(nullptr) itself, so only the "will"
// call is made here.
void UIPageViewController::release(const std::shared_ptr<UIViewController>& page) {
    page->willMoveToParent(nullptr);
    page->view().removeFromSuperview();
    page->removeFromParent();
}

void UIPageViewController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                              UIPageViewControllerNavigationDirection direction,
                                              bool animated, std::function<void(bool)> completion) {
    auto done = [completion = std::move(completion)](bool finished) {
        if (completion)
            completion(finished);
    };
    // A call during a turn or a drag is refused, not queued; the caller gets false at once and the
    // page stays.
    if (controllers.empty() || !controllers.front() || turning_ || incoming_)
        return done(false);
    loadViewIfNeeded();
    auto to = controllers.front();
    auto from = shown_.empty() ? nullptr : shown_.front();
    if (to == from)
        return done(true);

    // Replaced before the control is updated, so a data source that works out its index from
    // viewControllers() sees the new page.
    shown_ = {to};
    updatePageControl();
    const CGRect frame = pageFrame();
    // The first page has nothing to push out, so it appears in place even when animation was asked
    // for.
    if (!animated || !from) {
        if (from)
            release(from);
        embed(to, frame);
        settle(from.get(), *to, isVisible());
        return done(true);
    }
    // Forward with a width of 320 puts the new page at x = 320 and sends the old one to -320;
    // reverse swaps the signs.
    const CGFloat side = direction == UIPageViewControllerNavigationDirection::forward ? 1 : -1;
    embed(to, frame.offsetBy(side * frame.size.width, 0));
    slide(from, to, -side * frame.size.width, std::move(done));
}

void UIPageViewController::slide(const std::shared_ptr<UIViewController>& from,
                                 const std::shared_ptr<UIViewController>& to, CGFloat fromEnd,
                                 std::function<void(bool)> completion) {
    turning_ = true;
    const CGRect frame = pageFrame();
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    UIView::animate(
        turnDuration, 0, UIViewAnimationOptionCurveEaseOut,
        [&] {
            to->view().setFrame(frame);
            from->view().setFrame(frame.offsetBy(fromEnd, 0));
        },
        [weakSelf, from, to, completion = std::move(completion)](bool finished) {
            auto self = std::static_pointer_cast<UIPageViewController>(weakSelf.lock());
            if (!self)
                return;
            // Cleared before the completion runs, so that it can start another turn.
            self->turning_ = false;
            self->release(from);
            settle(from.get(), *to, self->isVisible());
            if (completion)
                completion(finished);
        });
}

bool UIPageViewController::scrollWheel(const UIScrollWheelEvent& wheel) {
    if (turning_ || incoming_)
        return true; // the page under way takes the wheel
    // Small deltas add up until they reach a notch: two of 0.6 notch are swallowed and then turn
    // one page, and the 0.2 left over is dropped. Vertical motion counts only when there is no
    // horizontal motion.
    wheelTravel_ += wheel.delta.x != 0 ? wheel.delta.x : wheel.delta.y;
    if (std::fabs(wheelTravel_) < UIScrollWheelNotch)
        return true;
    const int side = wheelTravel_ > 0 ? 1 : -1;
    wheelTravel_ = 0;
    // False at either end lets the root view pass the wheel on to UIView's own handling.
    return turn(side);
}

bool UIPageViewController::pageWithArrowKey(const std::string& key) {
    if (key == UIKeyInput::rightArrow)
        return turn(1);
    if (key == UIKeyInput::leftArrow)
        return turn(-1);
    return false;
}

bool UIPageViewController::turn(int side) {
    if (shown_.empty() || turning_ || incoming_ || !dataSource)
        return false;
    const auto current = shown_.front();
    auto next = side > 0 ? dataSource->viewControllerAfter(*this, *current)
                         : dataSource->viewControllerBefore(*this, *current);
    if (!next)
        return false;
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    setViewControllers({next},
                       side > 0 ? UIPageViewControllerNavigationDirection::forward
                                : UIPageViewControllerNavigationDirection::reverse,
                       true, [weakSelf, current](bool finished) {
                           auto self = std::static_pointer_cast<UIPageViewController>(weakSelf.lock());
                           if (self && self->delegate)
                               self->delegate->didFinishAnimating(*self, finished, {current}, true);
                       });
    return true;
}

void UIPageViewController::handlePan(UIPanGestureRecognizer& pan) {
    // A turn started by code, wheel or key ignores the finger; one that settles a swipe still has
    // incoming_ set.
    if (shown_.empty() || (turning_ && !incoming_))
        return;
    const auto current = shown_.front();
    const CGRect frame = pageFrame();
    const CGFloat width = frame.size.width;
    CGFloat dx = pan.translationInView(&view()).x;

    switch (pan.state()) {
    case UIGestureRecognizerState::began:
    case UIGestureRecognizerState::changed: {
        if (turning_)
            return;
        const int side = dx < 0 ? 1 : (dx > 0 ? -1 : 0);
        // The data source is asked only when the drag changes sides, and a missing neighbour is
        // remembered through incomingSide_, so it isn't asked again on each move. Crossing the
        // start point releases the neighbour of the other side.
        if (side != incomingSide_) {
            if (incoming_)
                release(incoming_);
            incoming_ = nullptr;
            incomingSide_ = side;
            if (side != 0 && dataSource) {
                incoming_ = side > 0 ? dataSource->viewControllerAfter(*this, *current)
                                     : dataSource->viewControllerBefore(*this, *current);
            }
            if (incoming_)
                embed(incoming_, frame.offsetBy(side * width, 0));
        }
        if (!incoming_)
            dx = 0; // nothing beyond this end
        current->view().setFrame(frame.offsetBy(dx, 0));
        // With a width of 300 and dx = -60 the current page sits at -60 and the next one at 240,
        // edge to edge.
        if (incoming_)
            incoming_->view().setFrame(frame.offsetBy(dx + incomingSide_ * width, 0));
        break;
    }
    case UIGestureRecognizerState::ended:
    case UIGestureRecognizerState::cancelled:
    case UIGestureRecognizerState::failed: {
        if (!incoming_) {
            incomingSide_ = 0;
            current->view().setFrame(frame);
            return;
        }
        const CGFloat velocity = pan.velocityInView(&view()).x;
        const int side = incomingSide_;
        // A flick counts only towards the incoming page: for the page after, the velocity must be
        // negative. At a width of 300, a drag of 40 turns at -500 points per second but not at
        // +500.
        const bool flicked = std::fabs(velocity) > flickVelocity && (velocity < 0) == (side > 0);
        const bool turn =
            pan.state() == UIGestureRecognizerState::ended && (std::fabs(dx) > width / 3 || flicked);
        auto incoming = incoming_;
        std::weak_ptr<UIViewController> weakSelf = weak_from_this();
        auto report = [weakSelf, current](bool finished, bool completed) {
            auto self = std::static_pointer_cast<UIPageViewController>(weakSelf.lock());
            if (!self)
                return;
            // The swipe state is cleared before the delegate hears of it, so the delegate may call
            // setViewControllers without being refused.
            self->incoming_ = nullptr;
            self->incomingSide_ = 0;
            if (self->delegate)
                self->delegate->didFinishAnimating(*self, finished, {current}, completed);
        };
        if (turn) {
            shown_ = {incoming};
            updatePageControl();
            slide(current, incoming, -side * width, [report](bool finished) { report(finished, true); });
        } else {
            // The page glides back and shown_ stays as it was. No appearance callbacks are sent,
            // since embedding the neighbour sent none either.
            turning_ = true;
            UIView::animate(
                turnDuration, 0, UIViewAnimationOptionCurveEaseOut,
                [&] {
                    current->view().setFrame(frame);
                    incoming->view().setFrame(frame.offsetBy(side * width, 0));
                },
                [weakSelf, incoming, report](bool finished) {
                    auto self = std::static_pointer_cast<UIPageViewController>(weakSelf.lock());
                    if (!self)
                        return;
                    self->turning_ = false;
                    self->release(incoming);
                    report(finished, false);
                });
        }
        break;
    }
    default:
        break;
    }
}

} // namespace UIKit
