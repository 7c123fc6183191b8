/*
 * Keeps a page count and a current page, and draws them as a centred row of dots. The setters
 * clamp what they are given and ask for a redraw, so draw can rely on the current page being in
 * range. Tints are resolved at draw time, the control's own before the shared appearance.
 */
#include "UIKit/Controls/UIPageControl.h"

#include <algorithm>

namespace UIKit {

UIPageControl::Appearance& UIPageControl::appearance() {
    static Appearance shared;
    return shared;
}

UIPageControl::UIPageControl() {
    setUserInteractionEnabled(false);
    setContentMode(UIViewContentMode::redraw);
}

void UIPageControl::setNumberOfPages(int count) {
    numberOfPages_ = std::max(0, count);
    // Clamps the old page to the new count: on page 4 of 5, a cut to 3 pages leaves page 2.
    setCurrentPage(currentPage_);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UIPageControl::setCurrentPage(int page) {
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    setNeedsDisplay();
}

void UIPageControl::setPageIndicatorTintColor(std::optional<UIColor> color) {
    pageTint_ = std::move(color);
    setNeedsDisplay();
}

void UIPageControl::setCurrentPageIndicatorTintColor(std::optional<UIColor> color) {
    currentTint_ = std::move(color);
    setNeedsDisplay();
}

UIColor UIPageControl::effectivePageIndicatorTintColor() const {
    if (pageTint_)
        return *pageTint_;
    return appearance().pageIndicatorTintColor.value_or(UIColor::white(0, 0.2));
}

UIColor UIPageControl::effectiveCurrentPageIndicatorTintColor() const {
    if (currentTint_)
        return *currentTint_;
    return appearance().currentPageIndicatorTintColor.value_or(UIColor::white(0, 0.6));
}

// There is one gap fewer than dots: 3 pages take 3 * 7 + 2 * 9 = 39 points.
CGSize UIPageControl::sizeForNumberOfPages(int pages) {
    const CGFloat width = pages > 0 ? pages * dotDiameter + (pages - 1) * dotSpacing : 0;
    return {width, naturalHeight};
}

void UIPageControl::draw(const CGRect&) {
    // A hidden single page still counts in the intrinsic size, so the layout around it does not
    // move.
    if (numberOfPages_ == 0 || (hidesForSinglePage && numberOfPages_ == 1))
        return;
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    const CGRect b = bounds();
    const CGFloat width = sizeForNumberOfPages(numberOfPages_).width;
    CGFloat x = b.midX() - width / 2;
    const CGFloat y = b.midY() - dotDiameter / 2;
    for (int page = 0; page < numberOfPages_; ++page) {
        context->setFillColor(page == currentPage_ ? effectiveCurrentPageIndicatorTintColor()
                                                   : effectivePageIndicatorTintColor());
        context->fillEllipse({x, y, dotDiameter, dotDiameter});
        x += dotDiameter + dotSpacing;
    }
}

} // namespace UIKit
