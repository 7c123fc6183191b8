/*
 * Computes the frames of equally sized items and answers questions about them. prepare() must run
 * first: it walks the sections with one running position along the scroll direction and stores the
 * frames and the content size, which the lookups then read. A changed item size or spacing
 * therefore takes effect at the next prepare().
 */
#include "UIKit/Lists/UICollectionViewFlowLayout.h"

#include <cmath>
#include <limits>

namespace UIKit {

void UICollectionViewFlowLayout::prepare(const std::vector<int>& itemCounts, CGSize bounds) {
    frames_.clear();
    const bool horizontal = scrollDirection == UICollectionViewScrollDirection::horizontal;
    CGFloat along = 0;
    for (int count : itemCounts) {
        std::vector<CGRect> frames;
        if (horizontal) {
            along += sectionInset.left;
            const CGFloat band = bounds.height - sectionInset.top - sectionInset.bottom;
            // With a height of 100, insets of 10 and items 50 high, y is 10 + (80 - 50) / 2 = 25.
            // An item taller than the band starts at the top inset instead of above it.
            const CGFloat y = sectionInset.top + std::max<CGFloat>(0, (band - itemSize.height) / 2);
            for (int i = 0; i < count; ++i) {
                frames.push_back({along, y, itemSize.width, itemSize.height});
                along += itemSize.width + (i + 1 < count ? minimumLineSpacing : 0);
            }
            along += sectionInset.right;
        } else {
            along += sectionInset.top;
            const CGFloat band = bounds.width - sectionInset.left - sectionInset.right;
            // A line of n items has n - 1 gaps, hence the spacing added to the band. A band of 320
            // with items of 50 and spacing 10 gives 330 / 60, so 5 per line, and the 70 points
            // left over widen the gaps to 17.5.
            const int perLine = std::max(1, static_cast<int>((band + minimumInteritemSpacing) /
                                                             (itemSize.width + minimumInteritemSpacing)));
            const CGFloat gap = perLine > 1 ? (band - perLine * itemSize.width) / (perLine - 1) : 0;
            for (int i = 0; i < count; ++i) {
                const int column = i % perLine;
                if (i > 0 && column == 0)
                    along += itemSize.height + minimumLineSpacing;
                frames.push_back({sectionInset.left + column * (itemSize.width + gap), along, itemSize.width,
                                  itemSize.height});
            }
            // The loop advances when a new line begins, so the last line's height is added here;
            // an empty section takes up just its insets.
            if (count > 0)
                along += itemSize.height;
            along += sectionInset.bottom;
        }
        frames_.push_back(std::move(frames));
    }
    contentSize_ = horizontal ? CGSize{along, bounds.height} : CGSize{bounds.width, along};
}

// An index path out of range gives an empty rectangle rather than failing.
CGRect UICollectionViewFlowLayout::frameForItem(NSIndexPath p) const {
    if (p.section < 0 || p.section >= static_cast<int>(frames_.size()))
        return CGRectZero;
    const auto& frames = frames_[p.section];
    return p.row >= 0 && p.row < static_cast<int>(frames.size()) ? frames[p.row] : CGRectZero;
}

std::vector<NSIndexPath> UICollectionViewFlowLayout::indexPathsInRect(const CGRect& rect) const {
    std::vector<NSIndexPath> out;
    for (int s = 0; s < static_cast<int>(frames_.size()); ++s)
        for (int i = 0; i < static_cast<int>(frames_[s].size()); ++i)
            if (frames_[s][i].intersects(rect))
                out.push_back({s, i});
    return out;
}

NSIndexPath UICollectionViewFlowLayout::nearestItem(CGFloat offset) const {
    const bool horizontal = scrollDirection == UICollectionViewScrollDirection::horizontal;
    NSIndexPath best;
    CGFloat bestDistance = std::numeric_limits<CGFloat>::infinity();
    for (int s = 0; s < static_cast<int>(frames_.size()); ++s)
        for (int i = 0; i < static_cast<int>(frames_[s].size()); ++i) {
            const CGFloat edge = horizontal ? frames_[s][i].minX() - sectionInset.left
                                            : frames_[s][i].minY() - sectionInset.top;
            // The strict comparison lets the earlier item win a tie, so in a vertical grid the
            // first item of a line stands for the line. Without items the result stays at section
            // 0, row 0.
            if (const CGFloat d = std::fabs(edge - offset); d < bestDistance) {
                bestDistance = d;
                best = {s, i};
            }
        }
    return best;
}

} // namespace UIKit
