#pragma once

#include "UIKit/Lists/NSIndexPath.h"
#include "UIKit/Lists/ReusePool.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"
#include "UIKit/Lists/UIScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class UICollectionView;

class UICollectionViewCell : public UIView {
public:
    explicit UICollectionViewCell(std::string reuseIdentifier = "")
        : reuseIdentifier_(std::move(reuseIdentifier)) {}
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    bool isSelected = false;
    virtual void prepareForReuse() { isSelected = false; }

private:
    std::string reuseIdentifier_;
};

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual int numberOfSections(UICollectionView&) { return 1; }
    virtual int numberOfItems(UICollectionView&, int section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItem(UICollectionView&, NSIndexPath indexPath) = 0;
};

class UICollectionViewDelegate {
public:
    virtual ~UICollectionViewDelegate() = default;
    virtual void didSelectItem(UICollectionView&, NSIndexPath) {}
    // The item the view came to rest on after snapping.
    virtual void didSnapToItem(UICollectionView&, NSIndexPath) {}
};

// Items laid out by a flow layout, cells made for the items on screen only and reused. With
// `snapsToItems`, a drag comes to rest with an item's leading edge at the leading inset.
class UICollectionView : public UIScrollView {
public:
    explicit UICollectionView(const CGRect& frame = {}, UICollectionViewFlowLayout layout = {});
    ~UICollectionView() override;

    UICollectionViewFlowLayout& collectionViewLayout() { return layout_; }
    UICollectionViewDataSource* dataSource = nullptr;
    UICollectionViewDelegate* collectionDelegate = nullptr;
    bool snapsToItems = false;

    using CellFactory = ReusePool<UICollectionViewCell>::Factory;
    void registerCell(const std::string& identifier, CellFactory factory);
    std::shared_ptr<UICollectionViewCell> dequeueReusableCell(const std::string& identifier,
                                                              NSIndexPath indexPath);

    void reloadData();
    int numberOfItems(int section) const;
    UICollectionViewCell* cellForItem(NSIndexPath indexPath) const;
    std::vector<NSIndexPath> indexPathsForVisibleItems() const;
    // The offset that puts the item's leading edge at the leading inset.
    CGPoint offsetForItem(NSIndexPath indexPath) const;
    void scrollToItem(NSIndexPath indexPath, bool animated);
    std::optional<NSIndexPath> indexPathForItem(CGPoint point) const;

    void layoutSubviews() override;
    // Scrolling brings other items into view: lay out again.
    void setBounds(const CGRect& bounds) override;

protected:
    void willEndDragging(CGPoint velocity, CGPoint& targetContentOffset) override;

private:
    void recycle(const NSIndexPath& indexPath);
    void handleTap(CGPoint point);

    UICollectionViewFlowLayout layout_;
    std::vector<int> counts_;
    ReusePool<UICollectionViewCell> pool_;
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> visible_;
    bool needsReload_ = true;
    CGSize preparedSize_;
};

} // namespace UIKit
