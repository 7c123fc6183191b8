#pragma once

#include "Velmora_Pro/Artwork/Picture.h"

#include <vector>

namespace VelmoraPro::Artwork {

UIKit::CGSize onboardingBackgroundSize();

// The onboarding's pictures: the full-screen "onboarding-background", one illustration for each
// of the seven information pages ("intro-step-1" … "intro-step-7": welcome, opening a file,
// swiping through presets, intensities, holding to compare, the custom equaliser, reverb and
// delay) and "intro-start" for the last page.
const std::vector<Picture>& onboardingPictures();

} // namespace VelmoraPro::Artwork
