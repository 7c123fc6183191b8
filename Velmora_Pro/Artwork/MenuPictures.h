#pragma once

#include "Velmora_Pro/Artwork/Picture.h"

#include <filesystem>
#include <vector>

namespace VelmoraPro::Artwork {

// The side menu's pictures, for the shared package's bundle: the icons of the maker's fifteen
// applications ("menu.<app>") and the six social-network buttons ("menu.social.<network>").
const std::vector<Picture>& menuPictures();

// The still frames of the promotional movie ("frame-1.png" …), portrait, at `width` × `height`
// pixels; the build lays our own sound under them. Returns whether every frame was written.
bool writePromoFrames(const std::filesystem::path& folder, int width, int height, int count);

} // namespace VelmoraPro::Artwork
