/*
 * Works out a segment meter's thresholds and colours each segment by comparing its threshold with
 * the level, so both lists have the same length and order.
 */
#include "MasteringFrontEnd/Meters/SegmentScale.h"

namespace OVBasePackage {
namespace {
constexpr double yellowAbove = 0.6;
}

std::vector<double> SegmentScale::thresholds() const {
    std::vector<double> result;
    // A zero or negative step could never climb to 1 and the loop would not end, so such a scale
    // has no segments.
    if (!(step > 0))
        return result;
    for (int i = 0;; ++i) {
        const double threshold = first + i * step;
        if (!(threshold < 1))
            break;
        result.push_back(threshold);
    }
    return result;
}

std::vector<UIKit::UIColor> segmentColors(const SegmentScale& scale, const SegmentPalette& palette,
                                          double level) {
    std::vector<UIKit::UIColor> colors;
    for (const double threshold : scale.thresholds()) {
        // With the default scale a level of 0.5 lights ten segments, 0 to 0.45, and the one at 0.5
        // stays silent.
        if (!(threshold < level))
            colors.push_back(palette.silent);
        else if (threshold > scale.redAbove)
            colors.push_back(palette.red);
        else if (threshold > yellowAbove)
            colors.push_back(palette.yellow);
        else
            colors.push_back(palette.green);
    }
    return colors;
}

} // namespace OVBasePackage
