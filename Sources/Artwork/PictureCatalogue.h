#pragma once

#include "Artwork/Picture.h"

#include <string_view>
#include <vector>

namespace Artwork {

// Every picture of the artwork, whichever bundle shows it, each under a name of its own.
const std::vector<Picture>& allPictures();

// The picture named `name`, or nullptr when there is none.
const Picture* pictureNamed(std::string_view name);

} // namespace Artwork
