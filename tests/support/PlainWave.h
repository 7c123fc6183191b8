#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport {

// Writes a 16-bit PCM WAV of `channels` at `rate` whose first `frames` frames are a square wave
// (a period of 100 frames at a quarter of full scale) and, when `length` is larger than those
// bytes, whose rest up to `length` bytes is a hole: silence that takes no disk where the file
// system keeps holes.
inline void writePlainWave(const std::filesystem::path& path, uint16_t channels, uint32_t rate,
                           uint32_t frames, std::uintmax_t length = 0) {
    const auto le = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xff);
    };
    const uint32_t blockAlign = 2u * channels;
    const std::uintmax_t written = 44 + std::uintmax_t(frames) * blockAlign;
    const uint32_t total = uint32_t(std::max(length, written));
    std::string wav = "RIFF";
    le(wav, total - 8, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    le(wav, 1, 2);
    le(wav, channels, 2);
    le(wav, rate, 4);
    le(wav, rate * blockAlign, 4);
    le(wav, blockAlign, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, total - 44, 4);
    for (uint32_t n = 0; n < frames; ++n)
        for (uint16_t channel = 0; channel < channels; ++channel)
            le(wav, uint16_t(int16_t((n / 50) % 2 ? 8192 : -8192)), 2);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << wav;
    std::filesystem::resize_file(path, total);
}

} // namespace TestSupport
