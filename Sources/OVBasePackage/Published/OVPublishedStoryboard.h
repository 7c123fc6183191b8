#pragma once

#include <string>

// The package's storyboard "OVPublished": the after-export scenes, their segue "toTranscribe" to
// the transcription scene, and the video scenes' embedded movie player.
namespace OVBasePackage::OVPublishedStoryboard {

constexpr const char* name = "OVPublished";
constexpr const char* audioPublishedScene = "AudioPublishedVC";
constexpr const char* audioPublishedV2Scene = "AudioPublishedV2VC";
constexpr const char* videoPublishedScene = "VideoPublishedVC";
constexpr const char* videoPublishedV2Scene = "VideoPublishedV2VC";
// The movie player the video scenes embed.
constexpr const char* playerScene = "AVPlayerViewController";

std::string bundlePath();
// Registers the scenes and segues; registering again changes nothing.
void registerScenes();

} // namespace OVBasePackage::OVPublishedStoryboard
