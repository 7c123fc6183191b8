#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace AVFoundation {

// Four-character codes of the pixel layouts a buffer can be asked for.
inline constexpr uint32_t kCVPixelFormatType_32BGRA = 0x42475241; // 'BGRA'
inline constexpr uint32_t kCVPixelFormatType_32ARGB = 0x00000020; // 32

// A picture in memory: 8-bit blue, green, red and premultiplied alpha per pixel, rows
// `bytesPerRow` apart. This is the byte order the layer renderer draws into, whatever layout was
// asked for; frames go to and from the encoder in it.
class CVPixelBuffer {
public:
    // Sides from 1 to kMaximumSide pixels; nothing otherwise. No picture or video frame this
    // application composes, and none it decodes, is larger on a side.
    static std::shared_ptr<CVPixelBuffer> create(int width, int height);
    static constexpr int kMaximumSide = 4096;
    // Bytes a buffer keeps writable past its last row: the image scaler writes whole runs of
    // pixels, which at some widths reach past a picture's end (up to 56 bytes, measured).
    static constexpr size_t kScalerSlack = 128;

    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerRow() const { return width_ * 4; }
    uint8_t* baseAddress() { return pixels_.data(); }
    const uint8_t* baseAddress() const { return pixels_.data(); }
    // Every pixel opaque black.
    void fillBlack();

private:
    CVPixelBuffer(int width, int height);
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

} // namespace AVFoundation
