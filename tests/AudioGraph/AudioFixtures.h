#pragma once

#include "AVFoundation/AVAudioFile.h"

#include <filesystem>
#include <functional>
#include <vector>

// Writes a 32-bit float WAV whose sample n of channel c is signal(c, n).
inline void writeTestFile(const std::filesystem::path& path, double rate, uint32_t channels, int64_t frames,
                          const std::function<float(uint32_t, int64_t)>& signal) {
    using namespace AVFoundation;
    AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                             {AVSampleRateKey, rate},
                             {AVNumberOfChannelsKey, int64_t(channels)},
                             {AVLinearPCMBitDepthKey, int64_t(32)},
                             {AVLinearPCMIsFloatKey, true}};
    auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), settings);
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
    AVAudioPCMBuffer buffer(AVAudioFormat::standard(rate, channels), 4096);
    for (int64_t done = 0; done < frames;) {
        const auto count = AVAudioFrameCount(std::min<int64_t>(4096, frames - done));
        for (uint32_t c = 0; c < channels; ++c)
            for (uint32_t i = 0; i < count; ++i)
                buffer.channelData(c)[i] = signal(c, done + i);
        buffer.setFrameLength(count);
        if (!file->write(buffer))
            throw std::runtime_error("cannot write " + path.string());
        done += count;
    }
    file->close();
}

// A distinct, exactly representable value per frame and channel, so positions can be read back.
inline float rampSample(uint32_t channel, int64_t frame) {
    return float(frame % 8192) / 8192.0f - (channel ? 0.5f : 0.0f);
}
