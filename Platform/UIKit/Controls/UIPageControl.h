#pragma once

#include "UIKit/Controls/UIControl.h"

#include <optional>

namespace UIKit {

// A row of dots, one per page, the current one in its own colour. Colours not set on the control
// come from the appearance shared by every page control, else from the defaults.
class UIPageControl : public UIControl {
public:
    struct Appearance {
        std::optional<UIColor> pageIndicatorTintColor;
        std::optional<UIColor> currentPageIndicatorTintColor;
    };
    static Appearance& appearance();

    UIPageControl();

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int count);
    // Kept within the pages.
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage = false;

    std::optional<UIColor> pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(std::optional<UIColor> color);
    std::optional<UIColor> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<UIColor> color);
    // The colours the dots are drawn in.
    UIColor effectivePageIndicatorTintColor() const;
    UIColor effectiveCurrentPageIndicatorTintColor() const;

    // The width the dots of `pages` take, at the control's natural height.
    static CGSize sizeForNumberOfPages(int pages);
    CGSize intrinsicContentSize() const override { return sizeForNumberOfPages(numberOfPages_); }
    void draw(const CGRect& rect) override;

    static constexpr CGFloat dotDiameter = 7;
    static constexpr CGFloat dotSpacing = 9;
    static constexpr CGFloat naturalHeight = 26;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    std::optional<UIColor> pageTint_, currentTint_;
};

} // namespace UIKit
