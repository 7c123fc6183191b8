#pragma once

#include "Velmora_Pro/Effects/DelayReverbBaseViewController.h"
#include "Velmora_Pro/Effects/PeekingStripView.h"

#include <functional>
#include <memory>
#include <optional>

namespace VelmoraPro {

// A one-row carousel whose cards rest in the middle with 40 points of each neighbour showing at
// either side. A drag does not coast: on release the carousel glides to the card nearest to where
// it was let go, or after a flick that would leave it on the card it started from, to the next card
// in the flick's direction. The mouse wheel and the arrow keys move it one card, a click on a
// peeking neighbour brings that card to the middle. Each glide reports the card it rests on through
// `scrollFinishedHandler`; a scroll from code without animation reports nothing.
class HorizontalPeekingPagesCollectionViewController : public DelayReverbBaseViewController,
                                                       public UIKit::UIScrollViewDelegate,
                                                       public UIKit::UICollectionViewDelegate {
public:
    using DelayReverbBaseViewController::DelayReverbBaseViewController;

    static constexpr UIKit::CGFloat peekWidth = 40;
    // Points per second of release speed above which a drag is a flick.
    static constexpr UIKit::CGFloat flickSpeed = 300;

    // Outlet; the subclass creates it and sets its data source.
    std::shared_ptr<PeekingStripView> collectionView;
    std::function<void(int)> scrollFinishedHandler = [](int) {};
    int indexOfCellBeforeDragging = 0;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    // The card nearest to the current offset, within the items there are (0 when there are none).
    int currentItemIndex() const;
    // Scrolls so that item `index` rests in the middle.
    void scrollToItem(int index, bool animated);

    void scrollViewWillBeginDragging(UIKit::UIScrollView& scrollView) override;
    void scrollViewWillEndDragging(UIKit::UIScrollView& scrollView, UIKit::CGPoint velocity,
                                   UIKit::CGPoint& targetContentOffset) override;
    void scrollViewDidEndDecelerating(UIKit::UIScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(UIKit::UIScrollView& scrollView) override;
    void didSelectItem(UIKit::UICollectionView& view, UIKit::NSIndexPath indexPath) override;

private:
    // Glides `step` cards on from the card the carousel rests on or is gliding to.
    void step(int step);
    // The card an animated scroll of ours is gliding to, until it rests.
    std::optional<int> glidingTo_;

    // Cards as wide as the carousel less both peeks, as tall as the carousel; the card in the middle
    // stays there when the size changes.
    void configureItemLayout();
};

} // namespace VelmoraPro
