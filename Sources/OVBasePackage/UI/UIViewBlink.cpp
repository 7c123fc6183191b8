/*
 * Starts an endless alpha pulse on a view, with timing and range chosen by whether it is a label.
 */
#include "OVBasePackage/UI/UIViewBlink.h"

#include "Foundation/DispatchQueue.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;

namespace OVBasePackage {

namespace {

constexpr std::uint32_t pulseOptions = UIViewAnimationOptionRepeat | UIViewAnimationOptionAutoreverse;

void pulse(const std::weak_ptr<UIView>& weakView, double duration, double from, double to) {
    auto view = weakView.lock();
    if (!view)
        return;
    view->setAlpha(from);
    UIView::animate(
        duration, 0, pulseOptions,
        [weakView, to] {
            if (auto v = weakView.lock())
                v->setAlpha(to);
        },
        [weakView, from](bool) {
            // Without this the view would keep `to`, the alpha set by the animation block, once
            // the pulse ends.
            if (auto v = weakView.lock())
                v->setAlpha(from);
        });
}

} // namespace

void blink(UIView& view) {
    std::weak_ptr<UIView> weakView = view.pointer();
    if (dynamic_cast<UILabel*>(&view)) {
        pulse(weakView, 1.2, 1.0, 0.4);
        return;
    }
    // The view may be destroyed before the queue runs this, hence the weak pointer.
    Foundation::DispatchQueue::main().async([weakView] { pulse(weakView, 0.9, 0.0, 1.0); });
}

} // namespace OVBasePackage
