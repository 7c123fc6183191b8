#pragma once

#include "UIKit/Drawing/UIImage.h"

#include <optional>
#include <string>

namespace VelmoraPro {

// The picture a video is made of: the whole picture at its own aspect, redrawn opaque at one
// pixel per point with its long side 2048 pixels and both sides even (4:2:0 video needs them
// so). No image when the picture has none.
UIKit::UIImage prepareVideoPicture(const UIKit::UIImage& picture);

// The prepared size for a picture of `width` × `height` pixels.
UIKit::CGSize preparedVideoSize(double width, double height);

// How many times its short side a video's picture's long side may be: the video's short side then
// comes out at least 16 pixels, one block of the video's coding, beside the long side's 2048.
constexpr double kMostUnevenVideoSides = 128;

// Why a picture of `width` × `height` pixels cannot be made a video, in a sentence for the user;
// nothing when it can.
std::optional<std::string> whyNotAVideoPicture(double width, double height);

} // namespace VelmoraPro
