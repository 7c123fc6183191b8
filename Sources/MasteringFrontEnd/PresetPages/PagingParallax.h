#pragma once

#include "UIKit/Lists/UIScrollView.h"

#include <functional>
#include <memory>
#include <optional>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

// The paging row of a screen of preset pages: a horizontally paging scroll view with one page per
// preset, each as wide as it, over a background scroll view that follows the pages at a slower
// rate. It keeps the page in view when the pages get a new width and when the screen turns. A
// screen holds one, hands it its two scroll views and its root view, and tells it where its
// screen wants the two choices below. Main thread only.
class PagingParallax {
public:
    // Where the background stands while the pages have nothing to scroll through.
    enum class BackgroundWithoutTravel {
        atMargin,   // one margin in, as on the first page
        whereItWas, // left alone
    };
    // Which layout passes bring back the page read before them.
    enum class PageRestore {
        // Every pass that changes the pages' width, the first pass included.
        onEveryNewWidth,
        // Only a pass that changes the width of pages laid out before at some width: the first
        // pass, and the first after a pass at no width, leave the offset where the screen put it.
        onResizeOfLaidOutPages,
    };

    PagingParallax(BackgroundWithoutTravel backgroundWithoutTravel, PageRestore pageRestore)
        : backgroundWithoutTravel_(backgroundWithoutTravel), pageRestore_(pageRestore) {}

    // A window that goes from landscape to portrait or back turns in this many seconds.
    static constexpr double rotationDuration = 0.3;
    // The opacity of pages that take no touches.
    static constexpr UIKit::CGFloat dimmedPagesAlpha = 0.5;

    // Paging on, no scroll indicators, and a 3000 x 300 placeholder as content until the pages are
    // installed; `delegate` becomes the scroll view's delegate unless it has one.
    static void preparePages(UIKit::UIScrollView& pages, UIKit::UIScrollViewDelegate& delegate);

    // The page in view: the offset over the page width, rounded halves away from zero; 0 while the
    // pages have no width.
    static long roundedPage(const UIKit::UIScrollView& pages);
    // The page under the scroll position: the offset over the page width, rounded down; none while
    // the pages have no width.
    static std::optional<long> frontPage(const UIKit::UIScrollView& pages);

    // Before a layout pass: reads and answers the page in view, while the pages still have their
    // old width.
    long willLayout(const UIKit::UIScrollView& pages);
    // After a layout pass: a new page width brings back the page read before the pass (as the
    // restore choice says); a pass at the same width leaves a drag, a deceleration or an animated
    // scroll under way alone. Then the background follows.
    void didLayout(UIKit::UIScrollView& pages, UIKit::UIScrollView& background, const UIKit::UIView& screen);

    // The background stands one margin (a fifth of the screen's width) in on the first page and one
    // margin short of its far end on the last, in proportion between them.
    void updateParallax(const UIKit::UIScrollView& pages, UIKit::UIScrollView& background,
                        const UIKit::UIView& screen) const;

    // Whether a screen of size `current` going to `next` turns between landscape and portrait.
    static bool turns(UIKit::CGSize current, UIKit::CGSize next);
    // The turn over `duration` seconds: the pages fade out, and once the turn is over come back on
    // the page in view when it began, dimmed when they take no touches. `returning` runs as they
    // come back, before they move. The turn holds `screen` until then.
    static void turn(std::shared_ptr<UIKit::UIViewController> screen,
                     std::shared_ptr<UIKit::UIScrollView> pages, double duration,
                     std::function<void()> returning = {});

    // Refits every preset card's picture to its image; other pages are left alone.
    static void refitCards(const UIKit::UIScrollView& pages);

private:
    BackgroundWithoutTravel backgroundWithoutTravel_;
    PageRestore pageRestore_;
    // The page read before the layout pass under way, and the page width the last pass left.
    long pageBeforeLayout_ = 0;
    UIKit::CGFloat laidOutWidth_ = -1;
};

} // namespace OVBasePackage
