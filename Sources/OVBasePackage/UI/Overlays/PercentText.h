#pragma once

#include <string>

namespace OVBasePackage {

// `fraction` as a whole percentage, "25%" for 0.25: rounded to the nearest, not clamped.
std::string wholePercentText(double fraction);

} // namespace OVBasePackage
