#pragma once

namespace UIKit {

class UIView;

// Places the subviews of a view that are laid out by constraints (those that do not translate their
// autoresizing mask): gathers the constraints that involve them, solves the linear equalities exactly,
// strongest priority first, and sets their frames. Views left undetermined keep their size from
// their intrinsic content size, else their current frame.
namespace LayoutSolver {
void layOutSubviews(UIView& view);
}

} // namespace UIKit
