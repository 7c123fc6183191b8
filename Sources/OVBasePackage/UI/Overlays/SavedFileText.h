#pragma once

#include "Foundation/URL.h"

#include <string>

namespace OVBasePackage {

// Where a saved file went, for the line under "Your File is Saved!": its name and the name of its
// folder, "Velmora (2).m4v in Films".
std::string savedFileText(const Foundation::URL& file);

} // namespace OVBasePackage
