#pragma once

#include "AVFoundation/CVPixelBuffer.h"
#include "UIKit/Drawing/UIImage.h"

#include <memory>

namespace UIKit {

// The image's pixels in a new pixel buffer of its pixel size; nothing for no image, or for a size
// no buffer can have.
std::shared_ptr<AVFoundation::CVPixelBuffer> pixelBufferFromImage(const UIImage& image);
// A video frame as an opaque image (its alpha is not read) at `scale` pixels per point, sharing
// the buffer's pixels (no copy): the buffer must not change while the image lives. No image for no
// buffer.
UIImage imageFromVideoFrame(std::shared_ptr<const AVFoundation::CVPixelBuffer> buffer, CGFloat scale = 1);

} // namespace UIKit
