/*
 * Draws a ring of fading spokes once and lets a layer animation turn it, so the spokes need no
 * redrawing per frame. Starting and stopping add and remove that animation under one key and
 * switch the view's visibility, with a flag that makes repeated calls harmless.
 */
#include "UIKit/Views/UIActivityIndicatorView.h"

#include <cmath>
#include <numbers>

namespace UIKit {

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : style_(style) {
    // The size depends on the style, which the initializer list has already set.
    setFrame({{0, 0}, intrinsicContentSize()});
    setHidden(true);
    setUserInteractionEnabled(false);
}

CGSize UIActivityIndicatorView::intrinsicContentSize() const {
    return style_ == UIActivityIndicatorViewStyle::large ? CGSize{37, 37} : CGSize{20, 20};
}

// A second call returns early, so a wheel already turning does not jump back to its starting
// angle.
void UIActivityIndicatorView::startAnimating() {
    if (animating_)
        return;
    animating_ = true;
    setHidden(false);
    CABasicAnimation spin("transform.rotation");
    spin.fromValue = 0.0;
    spin.toValue = 2 * std::numbers::pi;
    spin.duration = 1;
    spin.repeatCount = CABasicAnimation::infinity;
    layer().addAnimation(spin, "spin");
}

void UIActivityIndicatorView::stopAnimating() {
    if (!animating_)
        return;
    animating_ = false;
    layer().removeAnimation("spin");
    // The flag is read only at this moment; changing it after the stop does not hide or show the
    // view.
    if (hidesWhenStopped)
        setHidden(true);
}

void UIActivityIndicatorView::draw(const CGRect&) {
    auto* c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGRect b = bounds();
    const CGFloat radius = std::min(b.size.width, b.size.height) / 2;
    const CGPoint center = b.center();
    constexpr int spokes = 8;
    c->setLineCap(CGLineCap::round);
    // Half the line width (0.11 of the radius) is what a round cap adds beyond the spoke's end at
    // 0.88, so the ink ends at 0.99 and stays inside the bounds.
    c->setLineWidth(radius * 0.22);
    for (int i = 0; i < spokes; ++i) {
        const double angle = 2 * std::numbers::pi * i / spokes;
        // Opacity climbs from 0.25 at spoke 0 to 1 at spoke 7, spoke 4 getting about 0.68. Since
        // the colour differs, each spoke is stroked as its own path.
        c->setStrokeColor(color.withAlphaComponent(0.25 + 0.75 * i / (spokes - 1)));
        CGPath spoke;
        spoke.moveTo(
            {center.x + std::cos(angle) * radius * 0.45, center.y + std::sin(angle) * radius * 0.45});
        spoke.addLineTo(
            {center.x + std::cos(angle) * radius * 0.88, center.y + std::sin(angle) * radius * 0.88});
        c->addPath(spoke);
        c->strokePath();
    }
}

} // namespace UIKit
