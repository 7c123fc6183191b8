#pragma once

#include "Artwork/Picture.h"

#include <vector>

namespace Artwork {

// The side menu's pictures, for the shared package's bundle: the icons of the maker's fifteen
// applications ("menu.<app>") and the six social-network buttons ("menu.social.<network>").
const std::vector<Picture>& menuPictures();

// The six still frames of the promotional movie, "promo-frame-1" … "promo-frame-6": a portrait
// clip of 360 × 640 points, one still a second, asked for at one scale; the build lays our own
// sound under them.
const std::vector<Picture>& promoFrames();

} // namespace Artwork
