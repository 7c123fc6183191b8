/*
 * Helpers that produce lists of index paths, one from a layout query and one from plain item
 * numbers.
 */
#include "Velmora_Pro/Legacy/CollectionViewConvenience.h"

#include "UIKit/Lists/UICollectionView.h"

using namespace UIKit;

namespace VelmoraPro {

std::optional<std::vector<NSIndexPath>> aapl_indexPathsForElementsInRect(UICollectionView& view,
                                                                         const CGRect& rect) {
    auto indexPaths = view.collectionViewLayout().indexPathsInRect(rect);
    // Callers test the optional alone; a returned list has at least one entry.
    if (indexPaths.empty())
        return std::nullopt;
    return indexPaths;
}

std::vector<NSIndexPath> aapl_indexPathsFromIndexesWithSection(const std::set<std::size_t>& indexes,
                                                               std::size_t section) {
    std::vector<NSIndexPath> indexPaths;
    indexPaths.reserve(indexes.size());
    for (auto index : indexes) {
        // Index paths are built from int, so the indexes and the section must fit in that range.
        indexPaths.push_back(NSIndexPath::forItem(static_cast<int>(index), static_cast<int>(section)));
    }
    return indexPaths;
}

} // namespace VelmoraPro
