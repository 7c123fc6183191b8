/*
 * Shows, updates and removes the overlay on a host view, finding its parts again from the host on
 * each call instead of keeping them in variables. Each show, and each hide that finds a box,
 * begins a new request on the host, and a delayed step carries the number of the request that
 * scheduled it. When such a step runs, it does nothing if the host is gone or the number is no
 * longer current. A completion over a visible box goes through fade-out, switch of contents,
 * fade-in, timed fade-out and removal, and a newer request breaks that chain.
 */
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"

#include "OVBasePackage/UI/Overlays/OverlayElements.h"
#include "OVBasePackage/UI/Overlays/PercentText.h"

#include "Foundation/DispatchQueue.h"
#include "UIKit/Events/UITapGestureRecognizer.h"

#include <initializer_list>
#include <memory>

using namespace UIKit;

namespace OVBasePackage {

namespace {

using WeakHost = std::weak_ptr<UIView>;

void setHidden(bool hidden, std::initializer_list<UIView*> views) {
    for (UIView* view : views) {
        // Parts the host does not have are null and are passed over.
        if (view)
            view->setHidden(hidden);
    }
}

// Runs `step` on the host's overlay if the host is still there and no later show or hide has come.
template <typename Step> auto ifStillCurrent(const WeakHost& weakHost, unsigned request, Step step) {
    // Takes whatever arguments come, so the same closure serves as animation completion and as
    // timer callback.
    return [weakHost, request, step](auto&&...) {
        auto host = weakHost.lock();
        if (!host || !isCurrentOverlayRequest(*host, request))
            return;
        step(*host);
    };
}

void fadeOutAndRemove(UIView& host, unsigned request) {
    UIView::animate(
        ovOverlayFadeDuration, [&] { OverlayElements::find(host).setAlpha(0); },
        ifStillCurrent(host.pointer(), request,
                       [](UIView& h) { OverlayElements::find(h).removeFromHost(); }));
}

// A click on the overlay takes a completion away before its time; while work runs, clicks do nothing.
void closeOnClick(const OverlayElements& e, UIView& host, bool closes) {
    for (UIView* view : {e.dim, e.box}) {
        if (!view)
            continue;
        // The overlay is reused, so recognizers from an earlier show are cleared first; otherwise
        // a loading overlay would keep a completion's close click.
        while (!view->gestureRecognizers().empty())
            view->removeGestureRecognizer(view->gestureRecognizers().front().get());
        if (closes)
            view->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
                [weakHost = WeakHost(host.pointer())](UIGestureRecognizer&) {
                    // A fresh request voids the pending timed removal; the box check skips clicks
                    // on an overlay already gone.
                    if (auto shown = weakHost.lock(); shown && shown->viewWithTag(OVOverlayTag::box))
                        fadeOutAndRemove(*shown, beginOverlayRequest(*shown));
                }));
    }
}

void showCompletion(UIView& host, unsigned request, const std::string& text, const std::string& subText,
                    double hideDelay) {
    const auto e = OverlayElements::find(host);
    if (e.completionText)
        e.completionText->setText(text);
    if (e.completionSubText)
        e.completionSubText->setText(subText);
    if (e.spinner) {
        e.spinner->stopAnimating();
        e.spinner->setHidden(true);
    }
    setHidden(true, {e.percentage, e.message});
    if (e.cancel)
        e.cancel->offer(nullptr);
    setHidden(false, {e.completionText, e.completionSubText, e.checkmark});
    closeOnClick(e, host, true);
    e.fitBoxToItsLines();
    UIView::animate(ovOverlayFadeDuration, [&] { e.setAlpha(1); });
    // Uses the request of this completion, so the timer is void once anything newer is shown or
    // hidden.
    Foundation::DispatchQueue::main().asyncAfter(
        hideDelay, ifStillCurrent(host.pointer(), request, [request](UIView& h) {
            if (h.viewWithTag(OVOverlayTag::box))
                fadeOutAndRemove(h, request);
        }));
}

} // namespace

void ov_showLoadingOverlay(UIViewController& controller, const std::string& message, bool showProgress) {
    ov_showLoadingOverlay(controller, message, showProgress, nullptr);
}

void ov_showLoadingOverlay(UIViewController& controller, const std::string& message, bool showProgress,
                           std::function<void()> cancel) {
    UIView& host = overlayHost(controller);
    // Voids steps left by earlier calls, such as the removal at the end of a running fade-out. The
    // number is not needed, as nothing is scheduled here.
    beginOverlayRequest(host);
    const auto e = OverlayElements::findOrBuild(host);
    if (e.message) {
        e.message->setText(message);
        e.message->setHidden(false);
    }
    if (e.percentage)
        e.percentage->setHidden(!showProgress);
    setHidden(true, {e.completionText, e.completionSubText, e.checkmark});
    if (e.spinner) {
        e.spinner->setHidden(false);
        e.spinner->startAnimating();
    }
    if (e.cancel)
        e.cancel->offer(std::move(cancel));
    closeOnClick(e, host, false);
    e.fitBoxToItsLines();
    UIView::animate(ovOverlayFadeDuration, [&] { e.setAlpha(1); });
}

void ov_updateLoadingOverlay(UIViewController& controller, const std::string& message) {
    if (auto* label = OverlayElements::find(overlayHost(controller)).message)
        label->setText(message);
}

void ov_updateLoadingOverlayProgress(UIViewController& controller, double fraction) {
    auto* label = OverlayElements::find(overlayHost(controller)).percentage;
    if (!label)
        return;
    label->setText("(" + wholePercentText(fraction) + ")");
}

void ov_hideLoadingOverlay(UIViewController& controller, bool animated) {
    UIView& host = overlayHost(controller);
    if (!host.viewWithTag(OVOverlayTag::box))
        return;
    // Begun for an immediate removal too, so that a completion still waiting to appear is dropped.
    const unsigned request = beginOverlayRequest(host);
    if (animated)
        fadeOutAndRemove(host, request);
    else
        OverlayElements::find(host).removeFromHost();
}

void ov_showCompletionOverlay(UIViewController& controller, const std::string& text,
                              const std::string& subText, double hideDelay) {
    UIView& host = overlayHost(controller);
    const unsigned request = beginOverlayRequest(host);
    const auto e = OverlayElements::findOrBuild(host);
    // Holds copies of the texts, since it may run after this function has returned.
    auto show = [request, text, subText, hideDelay](UIView& h) {
        showCompletion(h, request, text, subText, hideDelay);
    };
    // Only a visible box is faded out first, and the dimming stays meanwhile; showCompletion then
    // brings the box back.
    if (e.box && e.box->alpha() > 0) {
        UIView::animate(
            ovOverlayFadeDuration, [&] { e.box->setAlpha(0); },
            ifStillCurrent(host.pointer(), request, show));
    } else {
        show(host);
    }
}

} // namespace OVBasePackage
