/*
 * Creates pixel buffers within the size limits, each starting as opaque black.
 */
#include "AVFoundation/CVPixelBuffer.h"

namespace AVFoundation {

std::shared_ptr<CVPixelBuffer> CVPixelBuffer::create(int width, int height) {
    if (width < 1 || height < 1 || width > kMaximumSide || height > kMaximumSide)
        return nullptr;
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<CVPixelBuffer>(new CVPixelBuffer(width, height));
}

CVPixelBuffer::CVPixelBuffer(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height) * 4 + kScalerSlack) {
    fillBlack();
}

void CVPixelBuffer::fillBlack() {
    const size_t picture = size_t(width_) * size_t(height_) * 4;
    // Steps from alpha byte to alpha byte over the picture only; the slack after it is left alone.
    for (size_t i = 3; i < picture; i += 4) {
        pixels_[i - 3] = pixels_[i - 2] = pixels_[i - 1] = 0;
        pixels_[i] = 255;
    }
}

} // namespace AVFoundation
