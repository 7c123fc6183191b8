#pragma once

#include <string>

// The package's storyboard "OVUI" (in its resource bundle): the scenes
// "OVLoadPresetViewController" and "OVSavePresetViewController".
namespace OVBasePackage::OVUIStoryboard {

constexpr const char* name = "OVUI";
constexpr const char* loadPresetScene = "OVLoadPresetViewController";
constexpr const char* savePresetScene = "OVSavePresetViewController";

// The bundle path the storyboard is registered under.
std::string bundlePath();
// Registers the storyboard's scenes; registering again changes nothing.
void registerScenes();

} // namespace OVBasePackage::OVUIStoryboard
