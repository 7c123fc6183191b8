#pragma once

#include "Artwork/Picture.h"

#include <vector>

namespace Artwork {

// The application's small pictures: the lit and unlit indicators "on" and "off", the tutorial's
// "headphones", the slider thumb "sliderButton_horizontal" (the shared package shows it too), and
// the two pictures shared with a recommendation.
const std::vector<Picture>& controlPictures();

// The shared package's small pictures: its completion checkmark "OVCheckmarkWhite", the import
// screen's sibling applications "tavik" and "velmora" and its sources "files_icon" and "photos_icon".
const std::vector<Picture>& packagePictures();

} // namespace Artwork
