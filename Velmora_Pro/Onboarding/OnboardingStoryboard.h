#pragma once

#include "UIKit/Controllers/UIViewController.h"

#include <array>
#include <functional>
#include <memory>

// The storyboard "onboardingIntro" of the main bundle: the onboarding container (initial), its
// embedded page controller, the seven information pages and the last page, with the segues
// "embed" and "toMainStoryboard".
namespace VelmoraPro::OnboardingStoryboard {

inline constexpr const char* name = "onboardingIntro";
inline constexpr const char* container = "introViewController";
inline constexpr const char* pages = "introPageViewController";
inline constexpr const char* startPage = "introStart";
// The first information page's identifier is this edition's own.
inline constexpr std::array<const char*, 7> stepPages = {
    "introStep1Pro", "introStep2", "introStep3", "introStep4", "introStep5", "introStep6", "introStep7"};
inline constexpr const char* embed = "embed";
inline constexpr const char* toMainStoryboard = "toMainStoryboard";
// The scene "toMainStoryboard" leads to: a reference to the main screen of the main storyboard.
inline constexpr const char* mainScreenReference = "mainStoryboard";

// The last page's buttons: where the user's first file comes from.
enum class FirstFile { audioFile, mediaLibrary };

// Registers the scenes, their nibs and the segues. `mainScreen` makes the screen the onboarding
// ends on (the main storyboard's main screen), presented full screen; `openFirst` tells that screen
// where the button that ended the onboarding takes the user.
void registerStoryboard(std::function<std::shared_ptr<UIKit::UIViewController>()> mainScreen,
                        std::function<void(UIKit::UIViewController&, FirstFile)> openFirst);

// Hands the button's choice to the main screen the onboarding ends on.
void openFirst(UIKit::UIViewController& mainScreen, FirstFile choice);

} // namespace VelmoraPro::OnboardingStoryboard
