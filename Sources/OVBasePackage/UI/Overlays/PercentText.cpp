/*
 * Formats a fraction as percent text; 0.256 becomes 25.6 and prints as "26%".
 */
#include "OVBasePackage/UI/Overlays/PercentText.h"

#include <cstdio>

namespace OVBasePackage {

std::string wholePercentText(double fraction) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f%%", fraction * 100);
    return text;
}

} // namespace OVBasePackage
