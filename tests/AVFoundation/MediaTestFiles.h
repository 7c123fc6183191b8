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

// A stereo 44.1 kHz WAV of `seconds`, each sample amplitude(t) × sin(2π 1 kHz t).
inline bool writeTone(const std::filesystem::path& path, double seconds, const std::function<double(double)>& amplitude) {
    using namespace AVFoundation;
    const AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)}, {AVSampleRateKey, 44100.0},
                                   {AVNumberOfChannelsKey, int64_t(2)}, {AVLinearPCMBitDepthKey, int64_t(32)},
                                   {AVLinearPCMIsFloatKey, true}};
    auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), settings);
    if (!file) return false;
    const auto frames = AVAudioFrameCount(std::llround(seconds * 44100));
    AVAudioPCMBuffer block(file->processingFormat(), 4096);
    for (AVAudioFrameCount done = 0; done < frames;) {
        const AVAudioFrameCount count = std::min<AVAudioFrameCount>(4096, frames - done);
        for (AVAudioFrameCount i = 0; i < count; ++i) {
            const double t = double(done + i) / 44100;
            const float v = float(amplitude(t) * std::sin(2 * M_PI * 1000 * t));
            block.channelData(0)[i] = block.channelData(1)[i] = v;
        }
        block.setFrameLength(count);
        if (!file->write(block)) return false;
        done += count;
    }
    return file->close();
}

// ffprobe's entries (`-show_entries`) for the selected stream ("v:0", "a:0") or, with an empty
// selection, the format; key=value lines into a map.
inline std::map<std::string, std::string> probe(const std::filesystem::path& file, const std::string& stream,
                                                const std::string& entries) {
    const std::string select = stream.empty() ? "" : " -select_streams " + stream;
    const auto result = TestSupport::runCommand("ffprobe -v error" + select + " -show_entries " + entries +
                                                " -of default=noprint_wrappers=1 " + TestSupport::shellQuoted(file));
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < result.output.size()) {
        size_t end = result.output.find('\n', start);
        if (end == std::string::npos) end = result.output.size();
        const std::string line = result.output.substr(start, end - start);
        if (auto eq = line.find('='); eq != std::string::npos) values.emplace(line.substr(0, eq), line.substr(eq + 1));
        start = end + 1;
    }
    return values;
}

inline double number(const std::map<std::string, std::string>& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end() || it->second.empty() || it->second == "N/A") return NAN;
    return std::stod(it->second);
}

} // namespace MediaTestFiles
