#pragma once

#include "AVFoundation/CVPixelBuffer.h"
#include "UIKit/UIImage.h"

#include <memory>

namespace UIKit {

// The image's pixels in a new pixel buffer of its pixel size; nothing for no image, or for a size
// no buffer can have.
std::shared_ptr<AVFoundation::CVPixelBuffer> pixelBufferFromImage(const UIImage& image);

} // namespace UIKit
