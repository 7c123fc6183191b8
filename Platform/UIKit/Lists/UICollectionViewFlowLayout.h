#pragma once

#include "UIKit/Lists/NSIndexPath.h"
#include "UIKit/Views/Geometry.h"

#include <vector>

namespace UIKit {

enum class UICollectionViewScrollDirection { vertical, horizontal };

// Items of one size in a line: along the scroll direction they follow one another `minimumLineSpacing`
// apart (horizontal: one row, centred in the height left by the insets).
class UICollectionViewFlowLayout {
public:
    CGSize itemSize{50, 50};
    CGFloat minimumLineSpacing = 10;
    CGFloat minimumInteritemSpacing = 10;
    UIEdgeInsets sectionInset;
    UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::horizontal;

    // Frames of `itemCounts[section]` items per section, in a view of `bounds` size.
    void prepare(const std::vector<int>& itemCounts, CGSize bounds);
    CGRect frameForItem(NSIndexPath indexPath) const;
    CGSize contentSize() const { return contentSize_; }
    std::vector<NSIndexPath> indexPathsInRect(const CGRect& rect) const;
    // The item whose leading edge is nearest to `offset` along the scroll direction, clamped.
    NSIndexPath nearestItem(CGFloat offset) const;

private:
    std::vector<std::vector<CGRect>> frames_;
    CGSize contentSize_;
};

} // namespace UIKit
