#pragma once

#include "UIKit/Drawing/UIImage.h"

namespace VelmoraPro {

// The picture a video is made of: the whole picture at its own aspect, redrawn opaque at one
// pixel per point with its long side 2048 pixels and both sides even (4:2:0 video needs them
// so). No image when the picture has none.
UIKit::UIImage prepareVideoPicture(const UIKit::UIImage& picture);

// The prepared size for a picture of `width` × `height` pixels.
UIKit::CGSize preparedVideoSize(double width, double height);

} // namespace VelmoraPro
