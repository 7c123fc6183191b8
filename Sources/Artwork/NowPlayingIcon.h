#pragma once

#include "Artwork/Picture.h"
#include "UIKit/Drawing/CGContext.h"

namespace Artwork {

// The application's emblem, a studio level meter on a dark face, filling a square of `side` points.
void drawMeterEmblem(UIKit::CGContext& context, UIKit::CGFloat side);

// The picture the desktop's media controls show beside the track, "vl-pro-nowplaying-icon": the
// emblem filling 512 points, asked for at one scale.
const Picture& nowPlayingIcon();

} // namespace Artwork
