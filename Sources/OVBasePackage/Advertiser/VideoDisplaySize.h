#pragma once

#include "AVFoundation/AVGeometry.h"
#include "Foundation/URL.h"

#include <optional>

namespace OVBasePackage {

// The size a movie's pictures are seen at: its first video track's natural size turned by the
// track's preferred transform, as absolute width and height (a portrait recording stored on its
// side reports its upright size). Nothing when the file has no video track.
std::optional<AVFoundation::AVSize> videoDisplaySize(const Foundation::URL& url);

} // namespace OVBasePackage
