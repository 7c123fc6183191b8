#pragma once

#include <string>

// The package's storyboard "OVExport" (in its resource bundle), whose initial scene is the
// advanced export screen.
namespace OVBasePackage::OVExportStoryboard {

constexpr const char* name = "OVExport";
constexpr const char* advancedExportScene = "OVAdvancedExportViewController";

// The bundle path the storyboard is registered under.
std::string bundlePath();
// Registers the storyboard's scene; registering again changes nothing.
void registerScenes();

} // namespace OVBasePackage::OVExportStoryboard
