#pragma once

#include "UIKit/CGContext.h"
#include "UIKit/UIImage.h"

namespace VelmoraPro {

// The application's emblem, a studio level meter on a dark face, filling a square of `side` points.
void drawMeterEmblem(UIKit::CGContext& context, UIKit::CGFloat side);

// The picture the desktop's media controls show beside the track: the emblem at 512 pixels.
UIKit::UIImage drawNowPlayingIcon();

} // namespace VelmoraPro
