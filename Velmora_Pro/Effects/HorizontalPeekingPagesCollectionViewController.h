#pragma once

#include "UIKit/UICollectionView.h"
#include "Velmora_Pro/Controls/DelayReverbBaseViewController.h"

#include <functional>
#include <memory>

namespace VelmoraPro {

// A one-row carousel whose cards rest in the middle with 40 points of each neighbour showing at
// either side. A drag does not coast: on release the carousel glides to the card nearest to where
// it was let go and reports that card's index through `scrollFinishedHandler`. A scroll from code
// without animation reports nothing.
class HorizontalPeekingPagesCollectionViewController : public DelayReverbBaseViewController,
                                                       public UIKit::UIScrollViewDelegate {
public:
    using DelayReverbBaseViewController::DelayReverbBaseViewController;

    static constexpr UIKit::CGFloat peekWidth = 40;

    // Outlet; the subclass creates it and sets its data source.
    std::shared_ptr<UIKit::UICollectionView> collectionView;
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

private:
    // Cards as wide as the carousel less both peeks, as tall as the carousel; the card in the middle
    // stays there when the size changes.
    void configureItemLayout();
};

} // namespace VelmoraPro
