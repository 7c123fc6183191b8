#pragma once

#include <compare>

namespace UIKit {

// A row of a table section, or an item of a collection section.
struct NSIndexPath {
    int section = 0;
    int row = 0;
    int item() const { return row; }
    static NSIndexPath forItem(int item, int section) { return {section, item}; }
    auto operator<=>(const NSIndexPath&) const = default;
};

} // namespace UIKit
