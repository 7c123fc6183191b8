#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "Foundation/URL.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Short files for the tests, written by our own writer.
namespace TestAudioFiles {

// A float WAV `folder/name` of `channels` at `rate` whose channel c holds sample(c, frame).
inline Foundation::URL writeFile(const std::filesystem::path& folder, const std::string& name,
                                 uint32_t channels, uint32_t frames,
                                 const std::function<float(uint32_t, uint32_t)>& sample,
                                 double rate = 44100) {
    using namespace AVFoundation;
    const auto path = folder / name;
    AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                             {AVSampleRateKey, rate},
                             {AVNumberOfChannelsKey, int64_t(channels)},
                             {AVLinearPCMBitDepthKey, int64_t(32)},
                             {AVLinearPCMIsFloatKey, true}};
    auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), settings);
    AVAudioPCMBuffer buffer(AVAudioFormat::standard(rate, channels), frames);
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t n = 0; n < frames; ++n)
            buffer.channelData(c)[n] = sample(c, n);
    buffer.setFrameLength(frames);
    file->write(buffer);
    file->close();
    return Foundation::URL::fileURL(path.string());
}

// A square wave per channel at the given amplitudes: every waveform point is the amplitude.
inline Foundation::URL writeSquares(const std::filesystem::path& folder, const std::string& name,
                                    std::vector<float> amplitudes, uint32_t frames = 44100) {
    return writeFile(folder, name, uint32_t(amplitudes.size()), frames, [amplitudes](uint32_t c, uint32_t n) {
        return (n / 50) % 2 ? amplitudes[c] : -amplitudes[c];
    });
}

} // namespace TestAudioFiles
