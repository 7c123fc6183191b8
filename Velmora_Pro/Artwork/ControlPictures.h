#pragma once

#include "Velmora_Pro/Artwork/Picture.h"

#include <vector>

namespace VelmoraPro::Artwork {

// The application's small pictures: the lit and unlit indicators "on" and "off", the tutorial's
// "headphones", the slider thumb, and the two pictures shared with a recommendation.
const std::vector<Picture>& controlPictures();

// Pictures of the shared package's resource bundle: its slider thumb and its completion checkmark.
const std::vector<Picture>& packagePictures();

} // namespace VelmoraPro::Artwork
