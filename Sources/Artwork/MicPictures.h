#pragma once

#include "Artwork/Picture.h"

#include <vector>

namespace Artwork {

// The microphone catalogue's pictures: each profile's large picture "<name>" (kMicPictureSize) and
// its small one "<name>_small" (kSmallMicPictureSize), the same drawing at two sizes.
inline constexpr UIKit::CGSize kMicPictureSize{200, 200};
inline constexpr UIKit::CGSize kSmallMicPictureSize{64, 64};

const std::vector<Picture>& micPictures();

} // namespace Artwork
