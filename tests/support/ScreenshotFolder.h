#pragma once

#include "support/BuildPaths.h"

#include <cstdlib>
#include <filesystem>

namespace TestSupport {

// Where screenshots go: $VELMORA_SCREENSHOT_DIR when set, else $VELMORA_BUILD_DIR/screenshots under
// CTest, else the build folder's; never the folder the test happens to run in. Made when missing.
inline std::filesystem::path screenshotFolder() {
    std::filesystem::path folder = buildFolder() / "screenshots";
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"))
        folder = dir;
    else if (const char* build = std::getenv("VELMORA_BUILD_DIR"))
        folder = std::filesystem::path(build) / "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace TestSupport
