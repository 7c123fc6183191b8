#pragma once

#include "Artwork/Picture.h"

#include <vector>

namespace Artwork {

UIKit::CGSize onboardingBackgroundSize();

// The onboarding's pictures: the full-screen "onboarding-background", one illustration for each
// of the seven information pages ("onboarding-step1" … "onboarding-step7": welcome, opening a
// recording, the presets, the custom equaliser, reverb and delay, comparing with the bypass
// button, export) and "onboarding-start" for the last page (Music folder or file on disk).
const std::vector<Picture>& onboardingPictures();

} // namespace Artwork
