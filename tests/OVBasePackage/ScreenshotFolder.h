#pragma once

#include <cstdlib>
#include <filesystem>

// Where screenshots go: $VELMORA_BUILD_DIR/screenshots under CTest, else the build folder's, never
// the folder the test happens to run in. Made when missing.
inline std::filesystem::path screenshotFolder() {
    const char* build = std::getenv("VELMORA_BUILD_DIR");
    const std::filesystem::path folder = build ? std::filesystem::path(build) / "screenshots" : VELMORA_SCREENSHOT_FOLDER;
    std::filesystem::create_directories(folder);
    return folder;
}
