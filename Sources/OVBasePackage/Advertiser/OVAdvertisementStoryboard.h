#pragma once

#include <string>

// The package's storyboard "OVAdvertisement": one scene per promotion variation, and the Oskel
// scene's embedded movie player.
namespace OVBasePackage::OVAdvertisementStoryboard {

constexpr const char* name = "OVAdvertisement";
constexpr const char* playerScene = "AVPlayerViewController";

std::string bundlePath();
// Registers the scenes and the embed segue; registering again changes nothing.
void registerScenes();

} // namespace OVBasePackage::OVAdvertisementStoryboard
