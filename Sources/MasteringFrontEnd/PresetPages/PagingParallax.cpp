/*
 * Keeps a paging row on its page through layout passes and screen turns, and moves a background
 * along with it. Each layout pass needs willLayout() before it and didLayout() after it, since the
 * page must be read at the old width and restored at the new one. A turn works apart from that
 * pair: it reads the page itself and holds it until the pages come back.
 */
#include "MasteringFrontEnd/PresetPages/PagingParallax.h"

#include "MasteringFrontEnd/Cards/EffectView.h"

#include "Foundation/DispatchQueue.h"
#include "UIKit/Controllers/UIViewController.h"

#include <cmath>

using namespace UIKit;

namespace OVBasePackage {

void PagingParallax::preparePages(UIScrollView& pages, UIScrollViewDelegate& delegate) {
    auto placeholder = std::make_shared<UIView>(CGRect{0, 0, 3000, 300});
    pages.addSubview(placeholder);
    pages.setContentSize(placeholder->frame().size);
    pages.isPagingEnabled = true;
    pages.showsHorizontalScrollIndicator = false;
    pages.showsVerticalScrollIndicator = false;
    if (!pages.delegate)
        pages.delegate = &delegate;
}

long PagingParallax::roundedPage(const UIScrollView& pages) {
    const CGFloat width = pages.bounds().size.width;
    if (!(width > 0))
        return 0;
    // At width 400 an offset of 1000 is 2.5 pages: this gives 3 and frontPage() 2. Pulled back to
    // -100, this gives 0 and frontPage() -1.
    return std::lround(pages.contentOffset().x / width);
}

std::optional<long> PagingParallax::frontPage(const UIScrollView& pages) {
    const CGFloat width = pages.bounds().size.width;
    if (!(width > 0))
        return std::nullopt;
    return static_cast<long>(std::floor(pages.contentOffset().x / width));
}

long PagingParallax::willLayout(const UIScrollView& pages) {
    pageBeforeLayout_ = roundedPage(pages);
    return pageBeforeLayout_;
}

void PagingParallax::didLayout(UIScrollView& pages, UIScrollView& background, const UIView& screen) {
    // The page is the one read before the pass; read after it, the offset over the new width names
    // another page once the width changed by much (page 3 at 400 points is page 2 at 600).
    const CGFloat width = pages.bounds().size.width;
    // laidOutWidth_ starts at -1, so even a first pass at width 0 counts as new. That pass stores
    // 0, which still fails the > 0 test on the next one.
    if (width != laidOutWidth_) {
        const bool restore = pageRestore_ == PageRestore::onEveryNewWidth || laidOutWidth_ > 0;
        laidOutWidth_ = width;
        // Page 3 goes from offset 1200 at width 400 to 1800 at width 600.
        if (restore)
            pages.setContentOffset({width * static_cast<CGFloat>(pageBeforeLayout_), 0}, false);
    }
    updateParallax(pages, background, screen);
}

void PagingParallax::updateParallax(const UIScrollView& pages, UIScrollView& background,
                                    const UIView& screen) const {
    const CGFloat pagingTravel = pages.contentSize().width - pages.frame().size.width;
    if (!(pagingTravel > 0) && backgroundWithoutTravel_ == BackgroundWithoutTravel::whereItWas)
        return;
    const CGFloat margin = 0.2 * screen.bounds().size.width;
    const CGFloat backgroundTravel =
        background.contentSize().width - background.frame().size.width - 2 * margin;
    // With a 400-point screen and row, five pages and an 800-point background, the pages travel
    // 1600 and the background 800 - 400 - 160 = 240. Page 2, at offset 800, is halfway and puts
    // the background at 80 + 120 = 200.
    const CGFloat progress = pagingTravel > 0 ? pages.contentOffset().x / pagingTravel : 0;
    background.setContentOffset({margin + progress * backgroundTravel, 0});
}

bool PagingParallax::turns(CGSize current, CGSize next) {
    const bool portrait = current.height > current.width;
    // A square counts as landscape, and a screen without width never turns.
    return current.width > 0 && portrait != (next.height > next.width);
}

void PagingParallax::turn(std::shared_ptr<UIViewController> screen, std::shared_ptr<UIScrollView> pages,
                          double duration, std::function<void()> returning) {
    // Read now, because the width may differ by the time the delayed block runs.
    const long page = roundedPage(*pages);
    UIView::animate(duration * 0.5, [pages] { pages->setAlpha(0); });
    Foundation::DispatchQueue::main().asyncAfter(
        duration, [held = std::move(screen), pages, page, duration, returning = std::move(returning)] {
            if (returning)
                returning();
            pages->setContentOffset({pages->bounds().size.width * static_cast<CGFloat>(page), 0}, false);
            // Read after `returning` has run, so a change it makes to the pages' interaction
            // counts. For a duration of 0.3 the pages fade out over 0.15 seconds, come back at 0.3
            // and are fully shown at about 0.45.
            const CGFloat alpha = pages->isUserInteractionEnabled() ? 1 : dimmedPagesAlpha;
            UIView::animate(duration * 0.5, [pages, alpha] { pages->setAlpha(alpha); });
        });
}

void PagingParallax::refitCards(const UIScrollView& pages) {
    for (const auto& page : pages.subviews()) {
        if (auto* card = dynamic_cast<EffectView*>(page.get()))
            card->updateImageAspect();
    }
}

} // namespace OVBasePackage
