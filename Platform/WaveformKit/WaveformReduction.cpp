#include "WaveformKit/WaveformReduction.h"

#include "AVFoundation/AVAudioFile.h"

#include <algorithm>
#include <cmath>

namespace WaveformKit {

namespace {
constexpr AVFoundation::AVAudioFrameCount chunkFrames = 65536;
} // namespace

int64_t framesBefore(uint32_t index, uint32_t pointCount, int64_t totalFrames) {
    if (pointCount == 0) return 0;
    // 128-bit product: index × frames overflows 64 bits only for absurd lengths, but it costs nothing.
    return int64_t((__int128(index) * totalFrames) / pointCount);
}

WaveformData reduceToWaveform(AVFoundation::AVAudioFile& file, uint32_t pointCount,
                              const std::function<bool()>& cancelled) {
    using namespace AVFoundation;
    const uint32_t channels = file.processingFormat().channelCount;
    const int64_t totalFrames = std::max<int64_t>(0, file.length());
    const uint32_t points = uint32_t(std::min<int64_t>(pointCount, totalFrames));

    WaveformData data;
    data.buffers.assign(channels, std::vector<float>(points, 0.0f));
    data.pointCount = points;
    if (points == 0 || channels == 0) return data;

    file.setFramePosition(0);
    AVAudioPCMBuffer chunk(file.processingFormat(), chunkFrames);
    int64_t frame = 0;      // frames consumed so far
    uint32_t point = 0;     // point the next frame belongs to
    int64_t pointEnd = framesBefore(1, points, totalFrames);
    while (frame < totalFrames && point < points) {
        if (cancelled && cancelled()) break;
        if (!file.read(chunk) || chunk.frameLength() == 0) break; // a short file keeps zero points at its end
        const uint32_t length = chunk.frameLength();
        uint32_t offset = 0;
        while (offset < length && point < points) {
            const uint32_t span = uint32_t(std::min<int64_t>(length - offset, pointEnd - frame));
            for (uint32_t c = 0; c < channels; ++c) {
                const float* samples = chunk.channelData(c) + offset;
                float peak = data.buffers[c][point];
                for (uint32_t n = 0; n < span; ++n) {
                    const float magnitude = std::fabs(samples[n]);
                    if (magnitude > peak && std::isfinite(magnitude)) peak = magnitude;
                }
                data.buffers[c][point] = peak;
            }
            offset += span;
            frame += span;
            if (frame == pointEnd) {
                ++point;
                pointEnd = framesBefore(point + 1, points, totalFrames);
            }
        }
    }
    return data;
}

} // namespace WaveformKit
