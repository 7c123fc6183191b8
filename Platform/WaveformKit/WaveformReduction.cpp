#include "WaveformKit/WaveformReduction.h"

#include "AVFoundation/AVAudioFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WaveformKit {

namespace {

// Samples read at a time, across all channels: 65536 stereo frames, fewer frames of more channels,
// so a file of many channels costs no more memory.
constexpr uint32_t chunkSamples = 131072;

// Where the points of a file end, walked one point at a time without a division per point: the
// end of point i is floor((i + 1) × frames / points).
struct PointWalk {
    uint32_t point = 0;
    int64_t end = 0;
    int64_t step = 0, remainder = 0, carry = 0, points = 1;

    PointWalk(uint32_t pointCount, int64_t totalFrames)
        : step(totalFrames / pointCount), remainder(totalFrames % pointCount), points(pointCount) {
        advance();
        point = 0;
    }
    void advance() {
        ++point;
        end += step;
        carry += remainder;
        if (carry >= points) {
            ++end;
            carry -= points;
        }
    }
};

} // namespace

WaveformData reduceToWaveform(AVFoundation::AVAudioFile& file, uint32_t pointCount,
                              const std::function<bool()>& cancelled) {
    using namespace AVFoundation;
    const uint32_t channels = file.processingFormat().channelCount;
    const int64_t totalFrames = std::max<int64_t>(0, file.length());
    const uint32_t points = uint32_t(std::min<int64_t>(pointCount, totalFrames));

    WaveformData data;
    data.buffers.assign(channels, std::vector<float>(points, 0.0f));
    data.pointCount = points;
    if (points == 0 || channels == 0)
        return data;

    file.setFramePosition(0);
    AVAudioPCMBuffer chunk(file.processingFormat(), std::max<uint32_t>(chunkSamples / channels, 1));
    PointWalk walk(points, totalFrames);
    int64_t frame = 0; // frames consumed so far
    while (frame < totalFrames && walk.point < points) {
        if (cancelled && cancelled())
            break;
        if (!file.read(chunk) || chunk.frameLength() == 0)
            break; // a short file keeps zero points at its end
        const uint32_t length = chunk.frameLength();
        PointWalk after = walk;
        for (uint32_t c = 0; c < channels; ++c) {
            // Every channel walks the same points over the chunk; the walk is kept from the last.
            PointWalk channelWalk = walk;
            float* out = data.buffers[c].data();
            const float* samples = chunk.channelData(c);
            float peak = out[std::min(channelWalk.point, points - 1)];
            int64_t at = frame;
            for (uint32_t n = 0; n < length && channelWalk.point < points; ++n) {
                const float magnitude = std::fabs(samples[n]);
                // Not-a-number and infinity fail the test: a point stays finite.
                if (magnitude > peak && magnitude <= std::numeric_limits<float>::max())
                    peak = magnitude;
                if (++at == channelWalk.end) {
                    out[channelWalk.point] = peak;
                    channelWalk.advance();
                    peak = 0;
                }
            }
            if (channelWalk.point < points)
                out[channelWalk.point] = peak;
            after = channelWalk;
        }
        walk = after;
        frame += length;
    }
    return data;
}

} // namespace WaveformKit
