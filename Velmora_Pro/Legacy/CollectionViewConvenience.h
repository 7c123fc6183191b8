#pragma once

#include "UIKit/Lists/NSIndexPath.h"
#include "UIKit/Views/Geometry.h"

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

namespace UIKit {
class UICollectionView;
}

namespace VelmoraPro {

// The index paths of the elements the collection view's layout places in `rect`, in the layout's
// order; nothing (rather than an empty list) when there are none.
std::optional<std::vector<UIKit::NSIndexPath>> aapl_indexPathsForElementsInRect(UIKit::UICollectionView& view,
                                                                                const UIKit::CGRect& rect);

// One index path (item = index, in `section`) for every index of the set, ascending.
std::vector<UIKit::NSIndexPath> aapl_indexPathsFromIndexesWithSection(const std::set<std::size_t>& indexes,
                                                                      std::size_t section);

} // namespace VelmoraPro
