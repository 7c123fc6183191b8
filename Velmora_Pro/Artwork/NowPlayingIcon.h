#pragma once

#include "UIKit/UIImage.h"

// The picture the desktop's media controls show beside the track: a studio level meter.
UIKit::UIImage drawNowPlayingIcon();
