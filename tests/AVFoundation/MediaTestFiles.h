/*
 * Writes a tone of known shape to a WAV file through AVAudioFile, and turns the text values of a
 * probe into numbers.
 */
#pragma once

// Media files the asset, composition and export tests make for themselves, and ffprobe's word on
// what they hold.

#include "AVFoundation/AVAudioFile.h"
#include "support/ExternalTools.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace MediaTestFiles {

using TestSupport::probe;

// A stereo 44.1 kHz WAV of `seconds`, each sample amplitude(t) × sin(2π 1 kHz t).
inline bool writeTone(const std::filesystem::path& path, double seconds,
                      const std::function<double(double)>& amplitude) {
    using namespace AVFoundation;
    // Float samples keep the tone free of the rounding that integer samples would bring.
    const AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                                   {AVSampleRateKey, 44100.0},
                                   {AVNumberOfChannelsKey, int64_t(2)},
                                   {AVLinearPCMBitDepthKey, int64_t(32)},
                                   {AVLinearPCMIsFloatKey, true}};
    auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), settings);
    if (!file)
        return false;
    const auto frames = AVAudioFrameCount(std::llround(seconds * 44100));
    AVAudioPCMBuffer block(file->processingFormat(), 4096);
    for (AVAudioFrameCount done = 0; done < frames;) {
        const AVAudioFrameCount count = std::min<AVAudioFrameCount>(4096, frames - done);
        for (AVAudioFrameCount i = 0; i < count; ++i) {
            // Counted from the start of the file, not of the block, so the tone runs on without a
            // jump between blocks.
            const double t = double(done + i) / 44100;
            const float v = float(amplitude(t) * std::sin(2 * M_PI * 1000 * t));
            block.channelData(0)[i] = block.channelData(1)[i] = v;
        }
        // The last block is usually shorter: 1 s is 44100 frames, ten blocks of 4096 and one of
        // 3140.
        block.setFrameLength(count);
        if (!file->write(block))
            return false;
        done += count;
    }
    // A failure in finishing the file counts as a failure to write it.
    return file->close();
}

// A value that is absent, empty or N/A gives NAN, which equals nothing and so fails a comparison,
// where 0 could pass for a real value. Other text that is no number makes stod throw.
inline double number(const std::map<std::string, std::string>& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end() || it->second.empty() || it->second == "N/A")
        return NAN;
    return std::stod(it->second);
}

} // namespace MediaTestFiles
