#pragma once

#include "support/BuildPaths.h"

#include <cstdlib>
#include <filesystem>

namespace TestSupport {

// Where screenshots go: $VELMORA_SCREENSHOT_DIR when set, else the build folder's; never the folder
// the test happens to run in. Made when missing.
inline std::filesystem::path screenshotFolder() {
    std::filesystem::path folder = buildFolder() / "screenshots";
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"))
        folder = dir;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace TestSupport
