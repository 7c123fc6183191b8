#include "Velmora_Pro/Effects/HorizontalPeekingPagesCollectionViewController.h"

#include "Foundation/Log.h"

#include <algorithm>
#include <cmath>

using namespace UIKit;

namespace VelmoraPro {

void HorizontalPeekingPagesCollectionViewController::viewDidLoad() {
    DelayReverbBaseViewController::viewDidLoad();
    if (!collectionView)
        return;
    collectionView->collectionViewLayout().minimumLineSpacing = 0;
    collectionView->collectionViewLayout().scrollDirection = UICollectionViewScrollDirection::horizontal;
    collectionView->delegate = this;
}

void HorizontalPeekingPagesCollectionViewController::viewDidLayoutSubviews() {
    DelayReverbBaseViewController::viewDidLayoutSubviews();
    configureItemLayout();
}

void HorizontalPeekingPagesCollectionViewController::viewDidAppear(bool animated) {
    DelayReverbBaseViewController::viewDidAppear(animated);
    configureItemLayout();
}

void HorizontalPeekingPagesCollectionViewController::configureItemLayout() {
    if (!collectionView)
        return;
    auto& layout = collectionView->collectionViewLayout();
    const CGSize bounds = collectionView->bounds().size;
    const CGSize itemSize{std::max<CGFloat>(0, bounds.width - 2 * peekWidth), bounds.height};
    const UIEdgeInsets inset{0, peekWidth, 0, peekWidth};
    if (layout.itemSize == itemSize && layout.sectionInset == inset)
        return;
    const int current = currentItemIndex();
    layout.sectionInset = inset;
    layout.itemSize = itemSize;
    collectionView->reloadData();
    scrollToItem(current, false);
}

int HorizontalPeekingPagesCollectionViewController::currentItemIndex() const {
    if (!collectionView)
        return 0;
    const int count = collectionView->numberOfItems(0);
    const CGFloat width = collectionView->collectionViewLayout().itemSize.width;
    if (count <= 0 || !(width > 0))
        return 0;
    const double index = std::round(collectionView->contentOffset().x / width);
    return int(std::clamp(index, 0.0, double(count - 1)));
}

void HorizontalPeekingPagesCollectionViewController::scrollToItem(int index, bool animated) {
    if (!collectionView || index < 0 || index >= collectionView->numberOfItems(0))
        return;
    collectionView->scrollToItem({0, index}, animated);
}

void HorizontalPeekingPagesCollectionViewController::scrollViewWillBeginDragging(UIScrollView&) {
    indexOfCellBeforeDragging = currentItemIndex();
}

void HorizontalPeekingPagesCollectionViewController::scrollViewWillEndDragging(UIScrollView& scrollView,
                                                                               CGPoint,
                                                                               CGPoint& targetContentOffset) {
    // No coasting: the carousel glides from where it was let go to the nearest card.
    targetContentOffset = scrollView.contentOffset();
    scrollToItem(currentItemIndex(), true);
}

void HorizontalPeekingPagesCollectionViewController::scrollViewDidEndDecelerating(UIScrollView&) {
    const int index = currentItemIndex();
    Foundation::NSLog("Scrolling stopped: " + std::to_string(index));
    scrollFinishedHandler(index);
}

void HorizontalPeekingPagesCollectionViewController::scrollViewDidEndScrollingAnimation(UIScrollView&) {
    const int index = currentItemIndex();
    Foundation::NSLog("Animation stopped: " + std::to_string(index));
    scrollFinishedHandler(index);
}

} // namespace VelmoraPro
