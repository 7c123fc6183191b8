#pragma once

#include "AudioGraph/AudioFixtures.h"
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
    const auto path = folder / name;
    writeTestFile(path, rate, channels, frames,
                  [&sample](uint32_t channel, int64_t frame) { return sample(channel, uint32_t(frame)); });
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
