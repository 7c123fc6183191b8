#pragma once

#include "UIKit/Views/Geometry.h"

namespace UIKit {

// The size the file dialog opens at on a screen whose free area is `screen` (points): wide and
// tall enough for its folder list's columns to read whole (at least 900 × 600, or three fifths of
// a larger screen), and never more than nine tenths of the screen.
CGSize fileDialogSize(CGSize screen);

} // namespace UIKit
