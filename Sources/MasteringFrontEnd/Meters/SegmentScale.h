#pragma once

#include "UIKit/Drawing/UIColor.h"

#include <vector>

namespace OVBasePackage {

// Where a segment meter's segments light: segment i at the threshold first + i × step, for every
// threshold below 1 (each computed, not accumulated, so none drifts). A segment lights when its
// threshold is strictly below the level: red above `redAbove`, yellow above 0.6, else green.
struct SegmentScale {
    double first = 0;
    double step = 0.05;
    double redAbove = 0.9;

    std::vector<double> thresholds() const;
};

struct SegmentPalette {
    UIKit::UIColor silent;
    UIKit::UIColor green;
    UIKit::UIColor yellow;
    UIKit::UIColor red;
};

// One colour per segment, segment 0 first; a level that is not a number lights nothing.
std::vector<UIKit::UIColor> segmentColors(const SegmentScale& scale, const SegmentPalette& palette,
                                          double level);

} // namespace OVBasePackage
