#pragma once

#include "Velmora_Pro/Artwork/Picture.h"

#include <vector>

namespace VelmoraPro::Artwork {

// The microphone catalogue's pictures: each profile's large picture "<name>" (kMicPictureSize) and
// its small one "<name>_small" (kSmallMicPictureSize), the same drawing at two sizes.
inline constexpr UIKit::CGSize kMicPictureSize{200, 200};
inline constexpr UIKit::CGSize kSmallMicPictureSize{64, 64};

const std::vector<Picture>& micPictures();

} // namespace VelmoraPro::Artwork
