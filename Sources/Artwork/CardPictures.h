#pragma once

#include "Artwork/Picture.h"

#include <vector>

namespace Artwork {

// The pictures of the preset cards: one piece of studio hardware each, on a lit studio desk.
// All share the canvas `kCardPictureSize`; the desk the hardware stands on starts at `kCardDeskY`.
inline constexpr UIKit::CGSize kCardPictureSize{320, 200};
inline constexpr UIKit::CGFloat kCardDeskY = 152;

// Every card picture under the resource name its built-in preset asks for, in the presets' order.
const std::vector<Picture>& cardPictures();

} // namespace Artwork
