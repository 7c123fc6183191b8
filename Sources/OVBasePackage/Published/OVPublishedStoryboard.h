#pragma once

#include <string>

// The package's storyboard "OVPublished": the after-export scenes and their segue "toTranscribe" to
// the transcription scene.
namespace OVBasePackage::OVPublishedStoryboard {

constexpr const char* name = "OVPublished";
constexpr const char* audioPublishedScene = "AudioPublishedVC";

std::string bundlePath();
// Registers the scenes and segues; registering again changes nothing.
void registerScenes();

} // namespace OVBasePackage::OVPublishedStoryboard
