#pragma once

#include "UIKit/CGContext.h"

#include <string>
#include <vector>

namespace VelmoraPro::Artwork {

// The pictures of the preset cards: one piece of studio hardware each, on a lit studio desk.
// Each is drawn in points into a canvas of `kCardPictureSize` and written at 1x and 2x; the desk
// the hardware stands on starts at `kCardDeskY`.
inline constexpr UIKit::CGSize kCardPictureSize{320, 200};
inline constexpr UIKit::CGFloat kCardDeskY = 152;

struct CardPicture {
    std::string name; // the resource name the built-in presets ask for
    void (*draw)(UIKit::CGContext& context);
};

// Every card picture, in the order of the built-in preset list.
const std::vector<CardPicture>& cardPictures();

} // namespace VelmoraPro::Artwork
