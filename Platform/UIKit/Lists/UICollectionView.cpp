/*
 * Shows a data source's items in a scrolling view while holding cells just for those in sight. A
 * reload takes the item counts, has the layout compute the frames and returns the shown cells to
 * the pool; the next layout pass compares the frames within the bounds with the cells on show,
 * recycles those that left and asks the data source for those that came in. Scrolling changes the
 * bounds, which requests such a pass. Taps and the end of a drag are turned into items through the
 * same frames.
 */
#include "UIKit/Lists/UICollectionView.h"

#include "UIKit/Events/UITapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

UICollectionView::UICollectionView(const CGRect& frame, UICollectionViewFlowLayout layout)
    : UIScrollView(frame), layout_(layout) {
    auto tap = std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& r) { handleTap(r.locationInView(this)); });
    addGestureRecognizer(tap);
}

UICollectionView::~UICollectionView() = default;

void UICollectionView::registerCell(const std::string& identifier, CellFactory factory) {
    pool_.registerCell(identifier, std::move(factory));
}

// The index path plays no part in the choice: the identifier alone decides which cell comes back.
std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(const std::string& identifier,
                                                                            NSIndexPath) {
    return pool_.dequeue(identifier);
}

void UICollectionView::reloadData() {
    // Iterates over a copy, because recycle() erases from visible_. With that map empty, the next
    // layout pass asks the data source for the cells anew.
    for (auto& [path, cell] : std::map(visible_))
        recycle(path);
    counts_.clear();
    const int sections = dataSource ? dataSource->numberOfSections(*this) : 0;
    for (int s = 0; s < sections; ++s)
        counts_.push_back(dataSource->numberOfItems(*this, s));
    preparedSize_ = bounds().size;
    layout_.prepare(counts_, preparedSize_);
    needsReload_ = false;
    setContentSize(layout_.contentSize());
    setNeedsLayout();
}

// Answers from the counts taken at the last reload, not from the data source, and gives 0 for a
// section out of range.
int UICollectionView::numberOfItems(int section) const {
    return section >= 0 && section < static_cast<int>(counts_.size()) ? counts_[section] : 0;
}

UICollectionViewCell* UICollectionView::cellForItem(NSIndexPath p) const {
    auto found = visible_.find(p);
    return found == visible_.end() ? nullptr : found->second.get();
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() const {
    std::vector<NSIndexPath> out;
    for (const auto& [path, cell] : visible_)
        out.push_back(path);
    return out;
}

// Changes the offset along the scroll direction and keeps the other axis, then limits both to the
// scrollable range. Five items 50 wide and 10 apart fill 290 points; without insets, item 2 starts
// at 120, but in a view 200 wide the offset stops at 90.
CGPoint UICollectionView::offsetForItem(NSIndexPath p) const {
    const CGRect frame = layout_.frameForItem(p);
    CGPoint offset = layout_.scrollDirection == UICollectionViewScrollDirection::horizontal
                         ? CGPoint{frame.minX() - layout_.sectionInset.left, contentOffset().y}
                         : CGPoint{contentOffset().x, frame.minY() - layout_.sectionInset.top};
    const CGPoint low = minimumContentOffset(), high = maximumContentOffset();
    return {std::clamp(offset.x, low.x, std::max(low.x, high.x)),
            std::clamp(offset.y, low.y, std::max(low.y, high.y))};
}

void UICollectionView::scrollToItem(NSIndexPath p, bool animated) {
    setContentOffset(offsetForItem(p), animated);
}

// The one-point probe narrows the candidates and contains() decides, so a point in the gap between
// items gives no item.
std::optional<NSIndexPath> UICollectionView::indexPathForItem(CGPoint point) const {
    for (const auto& p : layout_.indexPathsInRect({point.x, point.y, 1, 1}))
        if (layout_.frameForItem(p).contains(point))
            return p;
    return std::nullopt;
}

void UICollectionView::willEndDragging(CGPoint velocity, CGPoint& target) {
    if (!snapsToItems)
        return;
    const bool horizontal = layout_.scrollDirection == UICollectionViewScrollDirection::horizontal;
    const CGFloat resting = horizontal ? target.x : target.y;
    NSIndexPath item = layout_.nearestItem(resting);
    // A carousel moves by at most one item per drag, and a flick by at least one.
    const CGFloat speed = horizontal ? velocity.x : velocity.y;
    // The limit counts from the item nearest at lift-off. If that is item 2 and the drag would
    // rest at item 5, the view goes to 3; if it would rest at 2 again, a speed of 400 still moves
    // it to 3. A resting item in another section is taken as it is.
    const NSIndexPath current = layout_.nearestItem(horizontal ? contentOffset().x : contentOffset().y);
    if (item.section == current.section) {
        item.row = std::clamp(item.row, current.row - 1, current.row + 1);
        if (item == current && std::fabs(speed) > 300)
            item.row += speed > 0 ? 1 : -1;
        item.row = std::clamp(item.row, 0, std::max(0, numberOfItems(item.section) - 1));
    }
    target = offsetForItem(item);
    // Told at lift-off, before the motion towards the item starts.
    if (collectionDelegate)
        collectionDelegate->didSnapToItem(*this, item);
}

void UICollectionView::recycle(const NSIndexPath& p) {
    auto found = visible_.find(p);
    if (found == visible_.end())
        return;
    pool_.enqueue(found->second);
    visible_.erase(found);
}

void UICollectionView::setBounds(const CGRect& bounds) {
    UIScrollView::setBounds(bounds);
    setNeedsLayout();
}

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // Just the size is compared: scrolling moves the bounds' origin and must not cause a reload.
    if (needsReload_ || !(preparedSize_ == bounds().size))
        reloadData();
    if (!dataSource)
        return;
    const auto wanted = layout_.indexPathsInRect(bounds());
    for (auto& [path, cell] : std::map(visible_))
        if (std::find(wanted.begin(), wanted.end(), path) == wanted.end())
            recycle(path);
    for (const auto& p : wanted) {
        if (visible_.count(p))
            continue;
        auto cell = dataSource->cellForItem(*this, p);
        // An item without a cell stays out of visible_, so the next layout pass asks for it again.
        if (!cell)
            continue;
        insertSubview(cell, 0);
        visible_[p] = cell;
    }
    for (auto& [path, cell] : visible_)
        cell->setFrame(layout_.frameForItem(path));
}

void UICollectionView::handleTap(CGPoint point) {
    if (auto p = indexPathForItem(point); p && collectionDelegate)
        collectionDelegate->didSelectItem(*this, *p);
}

} // namespace UIKit
