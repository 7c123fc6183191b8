#pragma once

#include "Foundation/URL.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <functional>

// The application's main storyboard: the launch screen (its initial scene) and the two scenes it
// leads to, the main screen by the segue "toMainStoryboard" and the onboarding by "toIntro".
namespace VelmoraPro::MainStoryboard {

inline constexpr const char* name = "Main";
inline constexpr const char* launchScene = "LaunchViewController";
inline constexpr const char* mainScene = "MainViewController";
inline constexpr const char* introScene = "IntroViewController";
inline constexpr const char* toMainStoryboard = "toMainStoryboard";
inline constexpr const char* toIntro = "toIntro";
// Segues of the main screen: to the three effect editors, and to the reel and video export, which
// share one scene.
struct SegueToScene {
    const char* segue;
    const char* scene;
};
inline constexpr SegueToScene effectEditorSegues[] = {
    {"toCustomReverb", "CustomReverbViewController"},
    {"toPresetReverb", "PresetReverbViewController"},
    {"toCustomDelay", "CustomDelayViewController"},
};
inline constexpr const char* reelExportScene = "ReelExportViewController";
inline constexpr SegueToScene reelExportSegues[] = {
    {"toReelExport", reelExportScene},
    {"toVideoExport", reelExportScene},
};

// What the start-up code needs of the main screen: how to build one, how to tell it among other
// controllers, and its one door for files (`importedFileToProcess`).
struct MainScreenScene {
    UIKit::UIStoryboard::Factory make;
    std::function<bool(const UIKit::UIViewController&)> isMainScreen;
    std::function<void(UIKit::UIViewController&, const Foundation::URL&)> setImportedFileToProcess;
};

// Registers the three scenes, the two segues of the launch screen and those of the main screen. Every main
// screen built from the storyboard is first handed the file that is pending from a hand-over that gave up
// (AppDelegate).
void registerScenes(MainScreenScene mainScreen, UIKit::UIStoryboard::Factory onboarding);

// The registered main screen; empty functions before registerScenes().
const MainScreenScene& mainScreen();

} // namespace VelmoraPro::MainStoryboard
